// Outside JSON (friend pages, service answers, request bodies) from
// arbitrary bytes: the screen and the parse never crash, whatever parses
// nests no deeper than the limit, and every string in it can be walked.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/json_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    if (!engine::parseOutsideJson(doc, text, 16)) return 0;
    // Walked with a stack of our own, as the readers do.
    std::vector<std::pair<const rapidjson::Value*, int>> todo{{&doc, 0}};
    std::size_t bytes = 0;
    while (!todo.empty()) {
        const auto [value, depth] = todo.back();
        todo.pop_back();
        if (depth > 16) std::abort();
        if (value->IsString()) bytes += value->GetStringLength();
        if (value->IsArray()) {
            for (const auto& item : value->GetArray()) todo.push_back({&item, depth + 1});
        } else if (value->IsObject()) {
            for (const auto& member : value->GetObject()) todo.push_back({&member.value, depth + 1});
        }
    }
    return bytes == SIZE_MAX;
}
