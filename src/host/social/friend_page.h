#pragma once
// Reading a friend page, an outside document:
//   {"data":[{"id":"…","name":"…","picture":{"data":{"url":"…"}}}, …],
//    "paging":{"next":"https://…"}}
// Every member is type-checked: a body that is not JSON (or nests deeper
// than any page does), a root that is not an object or a "data" that is not
// an array gives no friends; an element whose id or name is not a string is
// skipped; a picture or next address that is not http(s) is read as empty.
// Text that cannot be shown (a lone surrogate escape, bytes that are not
// UTF-8) reads as U+FFFD and the page is kept.

#include <string>
#include <vector>

namespace social {

struct FriendPage {
    std::vector<std::string> friends;  // id, name, picture address, per friend
    std::string next;                  // "" when there is no further page
    bool parsed = false;               // the body was a JSON object
};

FriendPage parseFriendPage(const std::string& body);

// Only whole (id, name, picture) triples of a host's friend vector.
std::vector<std::string> wholeTriples(std::vector<std::string> items);

// Only ids of ASCII letters, digits, '_' and '-' can be invited: anything
// else could change the shape of the id list. A row with another id is
// shown but cannot be selected.
bool isInvitableId(const std::string& id);

// The invitation id list "['a','b']". Ids that are not invitable are left
// out and counted in *dropped.
std::string formatIdList(const std::vector<std::string>& ids, int* sent = nullptr, int* dropped = nullptr);

}  // namespace social
