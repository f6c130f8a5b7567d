// --help lists the keys, the same ones the help panel's controls card shows.

#include <gtest/gtest.h>

#include <string>

#include "app/command_line.h"
#include "shell/controls_card.h"

namespace {

TEST(HelpText, ListsEveryKeyOfTheControlsCard) {
    const std::string usage = app::usageText();
    const std::size_t keys = usage.find("\nkeys:\n");
    ASSERT_NE(keys, std::string::npos) << usage;
    const std::string table = usage.substr(keys);
    for (const ControlsCard::Row& row : ControlsCard::rows())
        for (std::string key : row.keys) {
            if (key == "Esc") key = "Escape";
            EXPECT_NE(table.find(key), std::string::npos) << key << " (" << row.action << ")";
        }
    // Lines stay within a terminal's 80 columns.
    std::size_t start = 0;
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

}  // namespace
