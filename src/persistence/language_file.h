#pragma once
// The JSON form of one language resource ("language/<name>"): one array of texts per language,
// entry k of every array being the same text in that array's language.
#include <string>
#include <vector>

#include "engine/json_map.h"

namespace game {

struct language_file {
    std::vector<std::string> english;
    std::vector<std::string> chinese_simplified;
    std::vector<std::string> chinese_traditional;
    std::vector<std::string> russian;
    std::vector<std::string> spanish;
    std::vector<std::string> brazilian;
    std::vector<std::string> german;
    std::vector<std::string> french;
    std::vector<std::string> japanese;
    std::vector<std::string> polish;
    std::vector<std::string> korean;
    std::vector<std::string> turkish;
};

ENGINE_JSON_RECORD(language_file, english, chinese_simplified, chinese_traditional, russian, spanish,
                   brazilian, german, french, japanese, polish, korean, turkish)

}  // namespace game
