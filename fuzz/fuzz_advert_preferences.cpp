// Fuzz harness (libFuzzer): the preference file as the adverts and the tools' allowances read it:
// the allowance panel loads its counts and reset dates, spends a use of every slot and takes
// every video's reward, and saves; the advert interval is read as the timed card does.
#include "engine/json_map.h"
#include "engine/scene.h"
#include "fuzz_support.h"
#include "publishing/open_ad.h"
#include "publishing/property_ad.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    fuzz::put_file(fuzz::data_folder() / "prefs.json", fuzz::text_of(_data, _size));
    engine::prefs::reload();
    publishing::advert_interval();
    engine::runtime rt{engine::runtime_config{}};
    if (!rt.load_scene_from_json("fuzz_adverts", R"({ "objects": [ { "name": "panel", "components": [ { "type": "PropertyAD" } ] } ] })",
                                 "fuzz_adverts.json"))
        return 0;
    rt.step_frames(1);
    auto* panel = engine::find_object_of_type<publishing::PropertyAD>();
    if (!panel) return 0;
    for (int i = 0; i < publishing::PropertyAD::c_slots; ++i) {
        panel->UseProperty(i);
        panel->currentIndex = i;
        for (int v = 0; v < publishing::PropertyAD::c_videos_to_cap; ++v) panel->AddPropertyAward();
    }
    panel->Save();
    return 0;
}
