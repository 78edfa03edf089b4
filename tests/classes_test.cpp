// The class of every character of the editors' cases, read by the
// translators themselves, against the golden classes the editors are held
// to (tests/editors/cases): the highlighting of a page built on the
// library can never disagree with bytesmith, and neither can the golden
// files.

#include <gtest/gtest.h>

#include <bytesmith/bytesmith.hpp>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The classes of a line's characters: a UTF-8 character takes the class
// of its last byte.
std::string by_character(const std::string& line, const std::string& classes) {
    std::string by_char;
    for (std::size_t i = 0; i < line.size(); ++i) {
        bool continued = i + 1 < line.size() && (static_cast<unsigned char>(line[i + 1]) & 0xC0) == 0x80;
        if (!continued) {
            by_char += classes[i];
        }
    }
    return by_char;
}

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    DIR* dir = opendir(BYTESMITH_CASES_DIR);
    for (dirent* e; dir != nullptr && (e = readdir(dir)) != nullptr;) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bsm") == 0) {
            names.push_back(name.substr(0, name.size() - 4));
        }
    }
    if (dir != nullptr) {
        closedir(dir);
    }
    return names;
}

class Cases : public testing::TestWithParam<std::string> {};

TEST_P(Cases, AreTheGoldenClasses) {
    std::string base = std::string(BYTESMITH_CASES_DIR) + "/" + GetParam();
    std::vector<std::string> lines = lines_of(base + ".bsm");
    std::vector<std::string> golden;
    for (const std::string& g : lines_of(base + ".classes")) {
        if (g.empty() || g[0] != '#') {
            golden.push_back(g);
        }
    }
    ASSERT_EQ(golden.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(by_character(lines[i], bytesmith::classes(lines[i])), golden[i])
            << GetParam() << ".bsm:" << i + 1 << ": " << lines[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, Cases, testing::ValuesIn(case_names()));

} // namespace
