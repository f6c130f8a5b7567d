// Friend pages and invitation lists are outside input: every shape of body
// must give a well-formed result and never a crash.

#include "host/social/friend_page.h"

#include <gtest/gtest.h>

#include "host/download/web_address.h"

namespace {

using social::parseFriendPage;
using Strings = std::vector<std::string>;

// The literals join into one body. It has both an http and an https picture, and a next address.
const char* const kTwoFriends =
    R"({"data":[{"id":"1","name":"Ann","picture":{"data":{"url":"http://h/1.png"}}},)"
    R"({"id":"2","name":"Bo","picture":{"data":{"url":"https://h/2.png"}}}],)"
    R"("paging":{"next":"http://h/friends?after=2"}})";

// The friends come as one flat list, three strings each: id, name, picture address. Two friends
// therefore give six strings.
TEST(FriendPage, ReadsFriendsInOrderAndTheNextAddress) {
    const social::FriendPage page = parseFriendPage(kTwoFriends);
    EXPECT_TRUE(page.parsed);
    EXPECT_EQ(page.friends, (Strings{"1", "Ann", "http://h/1.png", "2", "Bo", "https://h/2.png"}));
    EXPECT_EQ(page.next, "http://h/friends?after=2");
}

// A body whose root is not a whole JSON object counts as not parsed. Inside an object, a part of
// the wrong type costs only itself: a bad id or name drops that friend, a bad picture leaves an
// empty string so the triple keeps its width, and a bad next address reads as empty.
TEST(FriendPage, MalformedBodiesGiveNoFriends) {
    struct Case {
        const char* what;
        const char* body;
        bool parsed;
        Strings friends;
        const char* next;
    };
    // For example, data holding "x" and then friend 2 skips the string and still yields 2, B and
    // an empty picture.
    const Case cases[] = {
        {"not JSON", "<html>", false, {}, ""},
        {"truncated", R"({"data":[{"id":"1")", false, {}, ""},
        {"root is an array", R"([{"id":"1"}])", false, {}, ""},
        {"root is a string", R"("data")", false, {}, ""},
        {"data is an object", R"({"data":{"id":"1","name":"A"}})", true, {}, ""},
        {"empty data keeps paging",
         R"({"data":[],"paging":{"next":"http://h/p2"}})",
         true,
         {},
         "http://h/p2"},
        {"id is a number", R"({"data":[{"id":1,"name":"A"}]})", true, {}, ""},
        {"name is null", R"({"data":[{"id":"1","name":null}]})", true, {}, ""},
        {"element is a string", R"({"data":["x",{"id":"2","name":"B"}]})", true, {"2", "B", ""}, ""},
        {"picture url is a number",
         R"({"data":[{"id":"1","name":"A","picture":{"data":{"url":7}}}]})",
         true,
         {"1", "A", ""},
         ""},
        {"picture is a file address",
         R"({"data":[{"id":"1","name":"A","picture":{"data":{"url":"file:///etc/passwd"}}}]})",
         true,
         {"1", "A", ""},
         ""},
        {"next is a number", R"({"data":[],"paging":{"next":3}})", true, {}, ""},
        {"next is not http", R"({"data":[],"paging":{"next":"ftp://h/p"}})", true, {}, ""},
        {"paging is an array", R"({"data":[],"paging":["http://h/p"]})", true, {}, ""},
    };
    for (const Case& c : cases) {
        const social::FriendPage page = parseFriendPage(c.body);
        EXPECT_EQ(page.parsed, c.parsed) << c.what;
        EXPECT_EQ(page.friends, c.friends) << c.what;
        EXPECT_EQ(page.next, c.next) << c.what;
    }
}

// Depth has to be limited before or while parsing, and the limit must count real nesting only. The
// three parts check a refusal, an accepted depth, and brackets that are mere text.
TEST(FriendPage, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 150,000 brackets, far under the body cap: a recursive parse overflows the stack.
    for (const char open : {'[', '{'}) {
        std::string body = R"({"data":[{"id":"1","name":"A","x":)";
        body += std::string(150000, open);
        EXPECT_FALSE(parseFriendPage(body).parsed) << open;
    }
    // Forty balanced arrays inside the object, list and friend around them make 43 levels, which
    // must still be read. The unknown member x is ignored.
    std::string nested =
        R"({"data":[{"id":"1","name":"A","x":)" + std::string(40, '[') + std::string(40, ']') + "}]}";
    EXPECT_EQ(parseFriendPage(nested).friends, (Strings{"1", "A", ""}));
    // Brackets inside strings are text, not nesting.
    const std::string quoted = R"({"data":[{"id":"1","name":")" + std::string(1000, '[') + R"("}]})";
    EXPECT_EQ(parseFriendPage(quoted).friends.size(), 3u);
}

// A name with broken UTF-16 escapes or bytes that are not UTF-8 must not cost the page. Each bad
// unit becomes U+FFFD, written EF BF BD in UTF-8, and the text around it stays.
TEST(FriendPage, TextThatCannotBeShownIsReplacedAndThePageKept) {
    struct Case {
        const char* what;
        std::string name;  // as written in the page
        std::string read;
    };
    // In the high then high row only the first surrogate is replaced, as the second pairs with the
    // low one after it. The first expected text is split in two because a B straight after \xBD
    // would be read as another hex digit.
    const Case cases[] = {
        {"lone high surrogate", R"(A\ud800B)",
         "A\xEF\xBF\xBD"
         "B"},
        {"lone low surrogate", R"(\udc00)", "\xEF\xBF\xBD"},
        {"high then high", R"(\ud800\ud801\udc37)", "\xEF\xBF\xBD\xF0\x90\x90\xB7"},
        {"surrogate at the end", R"(Z\uD83D)", "Z\xEF\xBF\xBD"},
        {"a whole pair stays", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {"escaped backslash then u", R"(\\ud800)", "\\ud800"},
        {"bytes that are not UTF-8", "a\xff\xfe", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // The name is pasted in as written, so the parser itself meets the escapes. The second
        // friend shows that reading goes on after the replaced text.
        const std::string body = R"({"data":[{"id":"1","name":")" + c.name + R"("},{"id":"2","name":"Bo"}]})";
        const social::FriendPage page = parseFriendPage(body);
        EXPECT_TRUE(page.parsed) << c.what;
        EXPECT_EQ(page.friends, (Strings{"1", c.read, "", "2", "Bo", ""})) << c.what;
    }
}

// Code that walks the list three at a time relies on its length being a multiple of three. Five
// strings keep the first three, and two keep none.
TEST(FriendPage, OnlyWholeTriplesOfAHostVectorAreUsed) {
    EXPECT_EQ(social::wholeTriples({"1", "A", "u", "2", "B"}), (Strings{"1", "A", "u"}));
    EXPECT_EQ(social::wholeTriples({"1", "A"}), Strings{});
    EXPECT_EQ(social::wholeTriples({}), Strings{});
}

// An id with any other character is left out whole, not escaped or trimmed, so it can't close a
// quote or add an entry. With a, b] and c the list holds a and c: 2 sent, 1 dropped. The two
// counts add up to the number of ids given, an empty id included, and no usable id gives an empty
// pair of brackets.
TEST(FriendPage, IdListsKeepTheirShapeWhateverTheIds) {
    struct Case {
        Strings ids;
        const char* list;
        int sent;
        int dropped;
    };
    const Case cases[] = {
        {{"a", "b"}, "['a','b']", 2, 0},
        {{"1001"}, "['1001']", 1, 0},
        {{"x','y"}, "[]", 0, 1},
        {{"a", "b]", "c"}, "['a','c']", 2, 1},
        {{"a,b", "[c", "d\\", "e\n", ""}, "[]", 0, 5},
        {{"A-z_09"}, "['A-z_09']", 1, 0},
        // Only letters, digits, '_' and '-': not merely what would break the list.
        {{"a b", "a.b", "a\"b", "a%27", "a\xc3\xa9", "a\x7f", "a:b", "a/b"}, "[]", 0, 8},
    };
    for (const Case& c : cases) {
        // Starting at -1, which no count can be, shows up a call that leaves either one unset.
        int sent = -1, dropped = -1;
        EXPECT_EQ(social::formatIdList(c.ids, &sent, &dropped), c.list);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(dropped, c.dropped);
    }
}

// The same rule for a single id. The empty string is refused, and so are letters or digits outside
// ASCII.
TEST(FriendPage, InvitableIdsAreLettersDigitsUnderscoreAndDash) {
    for (const char* ok : {"1", "abc", "Z_9-x", "-", "_"}) EXPECT_TRUE(social::isInvitableId(ok)) << ok;
    for (const char* bad : {"", " ", "a'b", "a;b", "\xd9\xa1", "a\tb"})
        EXPECT_FALSE(social::isInvitableId(bad)) << bad;
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
    for (const char* ok : {"http://h/x", "https://127.0.0.1:8/a?b=c", "HTTP://H"})
        EXPECT_TRUE(kelvogamestore::isWebAddress(ok)) << ok;
    for (const char* bad : {"", "file:///etc/passwd", "ftp://h", "http://", "http:///x", "http://h/a b",
                            "javascript:x", "http://h/\x01"})
        EXPECT_FALSE(kelvogamestore::isWebAddress(bad)) << bad;
}

}  // namespace
