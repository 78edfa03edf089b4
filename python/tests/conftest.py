# The plugin's tests run pytest on small suites of their own.
pytest_plugins = ["pytester"]
