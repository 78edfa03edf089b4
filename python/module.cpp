// bytesmith._bytesmith: the library's calls for the Python package, which
// wraps them in its own functions, classes and errors
// (python/bytesmith/__init__.py).
//
// The C++ runs without the GIL. A description is read where it lies, in
// the str (its UTF-8) or the bytes-like object it came in, or straight from
// a file into the translator's buffer; its bytes are written straight into
// the bytes object handed back, grown as they come. Diagnostics come back as
// tuples, for the package to turn into its exception and warnings.

#include <pybind11/pybind11.h>

#include <bytesmith/bytesmith.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace py = pybind11;

namespace {

// A str made of bytes that need not be UTF-8: those that are not come out
// as lone surrogates, as os.fsdecode() gives them.
py::str decoded(std::string_view s) {
    PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "surrogateescape");
    if (o == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(o);
}

// The bytes of a description, a piece of data or a name, held for as long
// as this lives: a str as UTF-8 (the str's own, which it keeps once asked
// for, or a copy when it holds lone surrogates, written back as the bytes
// they stand for), or a bytes-like object's buffer.
class Held {
  public:
    Held(py::handle o, const char* what, bool str_too) {
        if (str_too && PyUnicode_Check(o.ptr())) {
            Py_ssize_t n = 0;
            const char* p = PyUnicode_AsUTF8AndSize(o.ptr(), &n);
            if (p == nullptr) {
                PyErr_Clear();
                PyObject* b = PyUnicode_AsEncodedString(o.ptr(), "utf-8", "surrogateescape");
                if (b == nullptr) {
                    throw py::error_already_set();
                }
                copy_ = py::reinterpret_steal<py::object>(b);
                p = PyBytes_AS_STRING(b);
                n = PyBytes_GET_SIZE(b);
            }
            view_ = {p, static_cast<std::size_t>(n)};
            return;
        }
        if (!PyObject_CheckBuffer(o.ptr())) {
            throw py::type_error(std::string(what) + (str_too ? " must be str or bytes-like, not "
                                                              : " must be bytes-like, not ") +
                                 Py_TYPE(o.ptr())->tp_name);
        }
        if (PyObject_GetBuffer(o.ptr(), &buffer_, PyBUF_SIMPLE) != 0) {
            throw py::error_already_set();
        }
        held_ = true;
        view_ = {static_cast<const char*>(buffer_.buf), static_cast<std::size_t>(buffer_.len)};
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // With the GIL held, as every Held is made and dropped.
    ~Held() {
        if (held_) {
            PyBuffer_Release(&buffer_);
        }
    }

    std::string_view text() const { return view_; }
    std::span<const unsigned char> bytes() const {
        return {reinterpret_cast<const unsigned char*>(view_.data()), view_.size()};
    }

  private:
    std::string_view view_;
    py::object copy_;
    Py_buffer buffer_{};
    bool held_ = false;
};

const char* kind_name(bytesmith::DiagnosticKind kind) {
    switch (kind) {
    case bytesmith::DiagnosticKind::translation_error:
        return "translation_error";
    case bytesmith::DiagnosticKind::invalid_input:
        return "invalid_input";
    case bytesmith::DiagnosticKind::description_error:
        return "description_error";
    }
    return "";
}

// (file, line, column, kind, message, ignored) for each diagnostic.
py::list diagnostic_tuples(const std::vector<bytesmith::Diagnostic>& diagnostics) {
    py::list out;
    for (const bytesmith::Diagnostic& d : diagnostics) {
        out.append(py::make_tuple(decoded(d.file), d.line, d.column, kind_name(d.kind),
                                  decoded(d.message), decoded(d.ignored)));
    }
    return out;
}

// Asks for 2 MiB pages where a large output is about to be written, as
// numpy does for its large arrays: the memory is new, and faulting it in
// 4 KiB pages takes the kernel about half as long as the translation
// itself, in 2 MiB pages less than half of that.
void advise_large_pages(char* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
    if (size < 2 * large) {
        return;
    }
    std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + large - 1) & ~(large - 1);
    std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(large - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

// Keeps what a translation gives: its bytes in a bytes object of its own,
// its diagnostics, its names and, when asked for, its line map. It is
// called without the GIL, and takes it only to grow the bytes object, which
// no other thread can see yet.
class Collector final : public bytesmith::Receiver {
  public:
    // expected: how many bytes the output may have, made room for at once
    // (the size of the description).
    Collector(bool lines, std::size_t expected) : wants_lines_(lines), expected_(expected) {}
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;
    ~Collector() override { Py_XDECREF(out_); }

    bool bytes(std::span<const unsigned char> bytes) override {
        if (bytes.size() > capacity_ - size_ && !grow(bytes.size())) {
            return false;
        }
        std::memcpy(PyBytes_AS_STRING(out_) + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
        return true;
    }
    void diagnostic(const bytesmith::Diagnostic& diagnostic) override {
        diagnostics.push_back(diagnostic);
    }
    bool line(std::string_view /*text*/, const bytesmith::LineSpan& span,
              std::span<const unsigned char> /*bytes*/,
              const bytesmith::Diagnostic* /*diagnostic*/) override {
        lines.push_back(span);
        return true;
    }
    bool wants_lines() const override { return wants_lines_; }
    void names(const std::vector<bytesmith::Name>& names) override { this->names_ = names; }

    // With the GIL: the bytes, cut to their length.
    py::bytes take() {
        if (out_ == nullptr) {
            return py::bytes("", 0);
        }
        if (size_ != capacity_ && _PyBytes_Resize(&out_, static_cast<Py_ssize_t>(size_)) != 0) {
            out_ = nullptr;
            throw py::error_already_set();
        }
        PyObject* o = out_;
        out_ = nullptr;
        return py::reinterpret_steal<py::bytes>(o);
    }

    // With the GIL, after the translation: raises the MemoryError of a
    // failed growth.
    void check() const {
        if (out_of_memory_) {
            throw std::bad_alloc();
        }
    }

    // (bytes, lines, names, diagnostics), lines None unless asked for.
    py::tuple result() {
        check();
        py::object line_list = py::none();
        if (wants_lines_) {
            py::list l;
            for (const bytesmith::LineSpan& s : lines) {
                l.append(py::make_tuple(s.line, s.offset, s.size));
            }
            line_list = l;
        }
        py::list name_list;
        for (const bytesmith::Name& n : names_) {
            name_list.append(py::make_tuple(decoded(n.name), n.offset, n.line));
        }
        py::bytes b = take();
        return py::make_tuple(b, line_list, name_list, diagnostic_tuples(diagnostics));
    }

    std::vector<bytesmith::Diagnostic> diagnostics;
    std::vector<bytesmith::LineSpan> lines;

  private:
    // Makes room for more bytes: at first for as many as the description
    // has, which most outputs do not pass (what is left over, untouched, is
    // given back at the end), then for twice as many each time.
    bool grow(std::size_t more) {
        py::gil_scoped_acquire gil;
        constexpr std::size_t limit = PY_SSIZE_T_MAX - sizeof(PyBytesObject);
        if (more > limit - size_) {
            out_of_memory_ = true;
            return false;
        }
        std::size_t capacity = std::max(size_ + more, capacity_ > limit / 2 ? limit : capacity_ * 2);
        if (out_ == nullptr) {
            if (expected_ > capacity && expected_ <= limit) {
                out_ = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(expected_));
                if (out_ != nullptr) {
                    capacity = expected_;
                } else {
                    PyErr_Clear(); // the room that is needed may still be had
                }
            }
            if (out_ == nullptr) {
                out_ = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(capacity));
            }
        } else if (_PyBytes_Resize(&out_, static_cast<Py_ssize_t>(capacity)) != 0) {
            out_ = nullptr; // and the bytes so far are gone
        }
        if (out_ == nullptr) {
            PyErr_Clear();
            out_of_memory_ = true;
            size_ = 0;
            capacity_ = 0;
            return false;
        }
        capacity_ = capacity;
        advise_large_pages(PyBytes_AS_STRING(out_) + size_, capacity_ - size_);
        return true;
    }

    const bool wants_lines_;
    const std::size_t expected_;
    PyObject* out_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool out_of_memory_ = false;
    std::vector<bytesmith::Name> names_;
};

bytesmith::Options options_of(const std::string& name, bool strict) {
    bytesmith::Options o;
    o.strict = strict;
    o.name = name;
    return o;
}

py::tuple translate(py::handle text, const std::string& name, bool strict, bool lines) {
    Held held(text, "text", true);
    bytesmith::Options options = options_of(name, strict);
    Collector collector(lines, held.text().size());
    {
        py::gil_scoped_release nogil;
        bytesmith::Translator translator(options, collector);
        if (translator.feed(held.text()) == bytesmith::Translator::State::going) {
            translator.finish();
        }
    }
    return collector.result();
}

// Reads the description from an open file into the translator's own
// buffer, a block at a time, as the program does.
py::tuple load(int fd, const std::string& name, bool strict, bool lines) {
    bytesmith::Options options = options_of(name, strict);
    struct stat st {};
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    Collector collector(lines, regular ? static_cast<std::size_t>(st.st_size) : 0);
    int error = 0;
    {
        py::gil_scoped_release nogil;
        bytesmith::Translator translator(options, collector);
        bytesmith::Translator::State state = bytesmith::Translator::State::going;
        while (state == bytesmith::Translator::State::going) {
            std::span<char> room = translator.room();
            ssize_t n = ::read(fd, room.data(), room.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                error = errno;
                break;
            }
            state = n == 0 ? translator.finish() : translator.filled(static_cast<std::size_t>(n));
        }
    }
    if (error != 0) {
        errno = error;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, decoded(name).ptr());
        throw py::error_already_set();
    }
    return collector.result();
}

py::str listing(py::handle text, bool strict, std::uint64_t first_offset) {
    Held held(text, "text", true);
    bytesmith::Options options = options_of("", strict);
    std::string out;
    {
        py::gil_scoped_release nogil;
        out = bytesmith::listing(held.text(), options, first_offset);
    }
    return decoded(out);
}

const char* difference_kind(bytesmith::Difference::Kind kind) {
    switch (kind) {
    case bytesmith::Difference::Kind::differs:
        return "differs";
    case bytesmith::Difference::Kind::expected_is_longer:
        return "data_is_longer";
    case bytesmith::Difference::Kind::description_is_longer:
        return "description_is_longer";
    case bytesmith::Difference::Kind::none:
    case bytesmith::Difference::Kind::not_translated:
        break;
    }
    return nullptr;
}

// (difference, diagnostics): the difference None when the bytes are equal
// or the translation stopped (its diagnostic is the last), else (kind,
// line, offset, made, expected, message), line 0 for a description of no
// lines, made and expected None but where a byte differs.
py::tuple compare(py::handle text, py::handle data, const std::string& name,
                  const std::string& data_name, bool strict) {
    Held description(text, "text", true);
    Held expected(data, "data", false);
    bytesmith::Options options = options_of(name, strict);
    bytesmith::Difference difference;
    {
        py::gil_scoped_release nogil;
        difference = bytesmith::compare(description.text(), expected.bytes(), data_name, options);
    }
    py::object d = py::none();
    if (difference.kind != bytesmith::Difference::Kind::none &&
        difference.kind != bytesmith::Difference::Kind::not_translated) {
        bool differs = difference.kind == bytesmith::Difference::Kind::differs;
        d = py::make_tuple(difference_kind(difference.kind), difference.line, difference.offset,
                           differs ? py::object(py::int_(difference.made)) : py::none(),
                           differs ? py::object(py::int_(difference.expected)) : py::none(),
                           decoded(difference.message));
    }
    return py::make_tuple(d, diagnostic_tuples(difference.diagnostics));
}

py::str dump(py::handle data, bool lines) {
    Held held(data, "data", false);
    std::string out;
    {
        py::gil_scoped_release nogil;
        out = bytesmith::dump(held.bytes(), lines);
    }
    return decoded(out);
}

} // namespace

PYBIND11_MODULE(_bytesmith, m) {
    m.doc() = "The compiled part of the bytesmith package: use the package's own functions.";
    m.attr("version") = bytesmith::version();
    m.def("translate", &translate, py::arg("text"), py::arg("name"), py::arg("strict"),
          py::arg("lines"),
          "(bytes, lines or None, names, diagnostics) of a description in a str or bytes-like "
          "object.");
    m.def("load", &load, py::arg("fd"), py::arg("name"), py::arg("strict"), py::arg("lines"),
          "(bytes, lines or None, names, diagnostics) of the description read from a file "
          "descriptor.");
    m.def("listing", &listing, py::arg("text"), py::arg("strict"), py::arg("first_offset"),
          "The listing of a description.");
    m.def("compare", &compare, py::arg("text"), py::arg("data"), py::arg("name"),
          py::arg("data_name"), py::arg("strict"),
          "(difference or None, diagnostics) of a description and the data expected.");
    m.def("dump", &dump, py::arg("data"), py::arg("lines"),
          "A description that translates back into the bytes.");
}
