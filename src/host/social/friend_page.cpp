/*
 * Turns a friend page's JSON into a flat list of strings, three per friend, and writes chosen ids
 * as the text of an invitation list. Page members are read through two small lookups that answer
 * nullptr for a missing or mistyped value, so a bad element costs only itself. The functions share
 * no state.
 */
#include "host/social/friend_page.h"

#include <rapidjson/document.h>

#include "engine/base/json_parse.h"
#include "host/download/web_address.h"
#include "host/utf.h"

namespace social {
namespace {

// The result points into the document and is valid only while that lives. The object test comes
// first because FindMember requires an object.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const char* stringMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsString() ? value->GetString() : nullptr;
}

}  // namespace

FriendPage parseFriendPage(const std::string& body) {
    FriendPage page;
    rapidjson::Document doc;
    if (!engine::parseOutsideJson(doc, body) || !doc.IsObject()) return page;
    page.parsed = true;

    if (const rapidjson::Value* data = member(doc, "data"); data && data->IsArray()) {
        for (const rapidjson::Value& item : data->GetArray()) {
            const char* id = stringMember(item, "id");
            const char* name = stringMember(item, "name");
            if (!id || !name) continue;
            std::string picture;
            if (const rapidjson::Value* pic = member(item, "picture")) {
                if (const rapidjson::Value* picData = member(*pic, "data")) {
                    if (const char* url = stringMember(*picData, "url")) picture = url;
                }
            }
            // An unusable address is blanked, not skipped, so that each friend still takes exactly
            // three entries.
            if (!kelvogamestore::isWebAddress(picture)) picture.clear();
            page.friends.push_back(host::sanitizeUtf8(id));
            page.friends.push_back(host::sanitizeUtf8(name));
            page.friends.push_back(picture);
        }
    }
    if (const rapidjson::Value* paging = member(doc, "paging")) {
        if (const char* next = stringMember(*paging, "next")) {
            if (kelvogamestore::isWebAddress(next)) page.next = next;
        }
    }
    return page;
}

bool isInvitableId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') return false;
    }
    return true;
}

std::vector<std::string> wholeTriples(std::vector<std::string> items) {
    // Cuts the incomplete tail: 8 items become 8 - 2 = 6, and fewer than three leave an empty
    // list.
    items.resize(items.size() - items.size() % 3);
    return items;
}

std::string formatIdList(const std::vector<std::string>& ids, int* sent, int* dropped) {
    std::string list = "[";
    int count = 0, refused = 0;
    for (const std::string& id : ids) {
        if (!isInvitableId(id)) {
            ++refused;
            continue;
        }
        // The old count is tested, so no comma precedes the first id. The ids a, b!, c give
        // ['a','c'] with 2 sent and 1 dropped.
        if (count++) list += ',';
        list += '\'';
        list += id;
        list += '\'';
    }
    list += ']';
    if (sent) *sent = count;
    if (dropped) *dropped = refused;
    return list;
}

}  // namespace social
