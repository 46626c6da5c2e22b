// The project's own message numbers against the project's message file: each
// declared number is listed there once, and each project number listed there
// is declared.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "config/editor/kit/projectmessages.h"

namespace {

constexpr int kFirstProjectMessage = 90000;

// How often each number from 90000 up opens a line of the file.
std::map<int, int> ListedProjectNumbers(const std::string& path) {
    std::map<int, int> listed;
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << path;
    std::string line;
    while (std::getline(in, line)) {
        size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits == 0 || digits > 9)
            continue;
        const int number = std::stoi(line.substr(0, digits));
        if (number >= kFirstProjectMessage)
            ++listed[number];
    }
    return listed;
}

TEST(ProjectMessages, AreListedOnceEachAndNoneListedIsUnused) {
    const std::map<int, int> listed =
        ListedProjectNumbers(std::string(QX_EXAMPLE_PROJECT) + "/messages.txt");
    std::set<int> declared;
    for (int number : kProjectMessages) {
        EXPECT_GE(number, kFirstProjectMessage);
        EXPECT_TRUE(declared.insert(number).second) << number << " is declared twice";
        auto it = listed.find(number);
        EXPECT_TRUE(it != listed.end() && it->second == 1)
            << number << " is listed " << (it == listed.end() ? 0 : it->second) << " times";
    }
    for (const auto& [number, count] : listed)
        EXPECT_EQ(1u, declared.count(number)) << number << " is listed but not declared";
}

} // namespace
