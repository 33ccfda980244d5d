// The thing rules, the name parser and the fixed tables of help_lib.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "core/help_lib_clips.h"
#include "core/help_lib_constants.h"
#include "core/help_lib_display.h"
#include "core/help_lib_rules.h"
#include "persistence/help_lib_level.h"

namespace help_lib = game::help_lib;
using game::splat_type;
using game::thing_type;

namespace {

// One row per kind, columns in this order: grabbable (not colon), pluckable, starts plucked,
// fleshy, metallic, cracky, sparks, blood fountain, death explosion, gib, splat; then the splat
// list of a splatting kind and the physics layer.
struct rule_case {
    // Rows stand in the order of the enum's values, so row i holds the kind whose value is i.
    thing_type m_type;
    // Serves as the failure label and also as input to the name parser, which must turn it back
    // into m_type.
    const char* m_name;
    // Exactly eleven characters. Character n is the answer expected from c_predicates[n]: 'Y' for
    // true, anything else for false.
    const char* m_flags;
    // Only "cream" is told apart. "blood" and "-" both expect blood_splats, which is also what
    // kinds that never splat return.
    const char* m_splat;
    // The rows use 0, 3 and 11, the same layers whose bits make up the scan mask.
    int m_layer;
};

// A new kind needs its row at the place its value gives it, or the count and order checks fail. To
// read a row, take the polyp's "Y..Y...YYYY": columns 0 and 3 say grabbable and fleshy, and
// columns 7 to 10 say blood fountain, death explosion, gib and splat. Column 1 is a dot, so it
// can't be plucked.
const rule_case c_rule_cases[] = {
    {thing_type::colon, "colon", "...Y.......", "-", 3},
    {thing_type::polyp, "polyp", "Y..Y...YYYY", "blood", 11},
    {thing_type::steel_nail, "steel_nail", "YY..Y.YY...", "-", 11},
    {thing_type::blood_fountain, "blood_fountain", "Y..Y.......", "-", 0},
    {thing_type::polyp_gib, "polyp_gib", "Y..Y.......", "-", 0},
    {thing_type::barbed_wire, "barbed_wire", "YY..Y.YY...", "-", 11},
    {thing_type::shaving, "shaving", "YY..Y.YY...", "-", 0},
    {thing_type::battery, "battery", "YYY.Y.Y....", "-", 0},
    {thing_type::hook, "hook", "YY..Y..Y...", "-", 11},
    {thing_type::razor, "razor", "YY..Y.YY...", "-", 11},
    {thing_type::safety_pin, "safety_pin", "YY..Y.YY...", "-", 0},
    {thing_type::shotgun_shell, "shotgun_shell", "YYY.Y.Y....", "-", 0},
    {thing_type::coin, "coin", "YYY.Y.Y....", "-", 0},
    {thing_type::thumb_tack, "thumb_tack", "YY..Y.YY...", "-", 11},
    {thing_type::fatberg, "fatberg", "Y....Y..YYY", "cream", 11},
    {thing_type::chewing_gum, "chewing_gum", "Y..Y.......", "-", 0},
    {thing_type::ring, "ring", "YY..Y.Y....", "-", 0},
    {thing_type::fatberg_gib, "fatberg_gib", "Y....Y.....", "-", 0},
    {thing_type::tick, "tick", "Y..Y...YYYY", "blood", 11},
    {thing_type::tick_gib, "tick_gib", "Y..Y.......", "-", 0},
    {thing_type::generic_gib, "generic_gib", "Y..Y.......", "-", 0},
    {thing_type::worm, "worm", "YY.Y...Y...", "-", 11},
    {thing_type::egg_sack, "egg_sack", "Y..Y....YYY", "cream", 11},
    {thing_type::egg_larvae, "egg_larvae", "Y.YY.......", "-", 0},
    {thing_type::fish_bone, "fish_bone", "YY...Y.Y...", "-", 11},
    {thing_type::worm_waste, "worm_waste", "YYY........", "-", 0},
    {thing_type::fish, "fish", "Y.YY.......", "-", 0},
    {thing_type::louse, "louse", "Y..Y....YYY", "cream", 11},
    {thing_type::louse_gib, "louse_gib", "Y..Y.......", "-", 0},
    {thing_type::toof, "toof", "YY...Y.Y...", "-", 0},
    {thing_type::finger, "finger", "YY.Y...Y...", "-", 0},
    {thing_type::ear, "ear", "Y..Y...YYYY", "blood", 11},
    {thing_type::eye, "eye", "Y..Y....YYY", "cream", 0},
    {thing_type::peanut, "peanut", "YYY..Y.....", "-", 0},
    {thing_type::door, "door", "...........", "-", 11},
    {thing_type::fang, "fang", "YY...Y.Y...", "-", 0},
    {thing_type::funny, "funny", "...Y.......", "-", 11},
    {thing_type::sweetcorn, "sweetcorn", "YYYY.......", "-", 0},
    {thing_type::boiled_sweet, "boiled_sweet", "YY...Y.....", "-", 11},
    {thing_type::dentures, "dentures", "YYY..Y.....", "-", 0},
    {thing_type::tusk, "tusk", "YY...YYY...", "-", 11},
    {thing_type::scallop, "scallop", ".....Y.....", "-", 0},
    {thing_type::pearl, "pearl", ".....Y.....", "-", 0},
    {thing_type::tubby, "tubby", "...Y....YYY", "blood", 0},
    {thing_type::tubby_gib, "tubby_gib", "YYYY.......", "-", 0},
};

using predicate = bool (*)(thing_type);
// The order here is the order of the characters in m_flags. Moving an entry without moving that
// column in each row compares a rule with another rule's answers.
const predicate c_predicates[11] = {
    help_lib::is_grabbable_and_not_colon,  help_lib::is_pluckable,
    help_lib::can_start_plucked,           help_lib::can_make_fleshy_grab_sound,
    help_lib::can_make_metallic_grab_sound, help_lib::can_make_cracky_grab_sound,
    help_lib::can_make_sparks_with_cutter, help_lib::can_make_blood_fountain,
    help_lib::can_make_death_explosion,    help_lib::can_gib,
    help_lib::can_splat,
};

}  // namespace

TEST(ThingRules, EveryKindHasExactlyItsRowOfRules) {
    // The count from the game must match the table, so a kind added to the enum and counted there
    // can't go without a row.
    ASSERT_EQ(std::size(c_rule_cases), size_t(help_lib::get_thing_type_num()));
    for (size_t i = 0; i < std::size(c_rule_cases); ++i) {
        const rule_case& c = c_rule_cases[i];
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(int(c.m_type), int(i)) << "kinds are dense and in value order";
        for (int col = 0; col < 11; ++col)
            EXPECT_EQ(c_predicates[col](c.m_type), c.m_flags[col] == 'Y') << "column " << col;
        EXPECT_EQ(help_lib::get_correct_physics_layer(c.m_type), c.m_layer);
        // The text is wrapped in a std::string because comparing two char pointers with == would
        // compare addresses, not letters.
        if (std::string(c.m_splat) == "cream")
            EXPECT_EQ(help_lib::get_splat_kind(c.m_type), splat_type::cream_splats);
        else
            EXPECT_EQ(help_lib::get_splat_kind(c.m_type), splat_type::blood_splats);
    }
}

TEST(ThingRules, ValuesOutsideTheKindsHaveNoRulesAndLayerZero) {
    // The values sit at the edges: -1 is just below the first kind, 45 is the first one past the
    // last, and the two int limits catch a lookup that does arithmetic on the value before
    // checking its range.
    for (int v : {-1, 45, 46, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(v);
        const auto t = static_cast<thing_type>(v);
        for (predicate p : c_predicates) EXPECT_FALSE(p(t));
        EXPECT_EQ(help_lib::get_correct_physics_layer(t), 0);
        // Blood is the fallback and not a sign that the kind splats; can_splat has to be asked
        // first, and it's false for these values.
        EXPECT_EQ(help_lib::get_splat_kind(t), splat_type::blood_splats);
    }
}

TEST(ThingRules, GrabSoundsNeverOverlapAndSomeKindsMakeNone) {
    for (const rule_case& c : c_rule_cases) {
        SCOPED_TRACE(c.m_name);
        // Adding the three answers as numbers checks two things at once: 0 means no sound was
        // assigned, and 2 or more means that sounds overlap.
        const int sounds = int(help_lib::can_make_fleshy_grab_sound(c.m_type)) +
                           int(help_lib::can_make_metallic_grab_sound(c.m_type)) +
                           int(help_lib::can_make_cracky_grab_sound(c.m_type));
        // These two have no 'Y' in the fleshy, metallic and cracky columns. Any other kind left
        // without a sound fails the test.
        const bool silent = c.m_type == thing_type::worm_waste || c.m_type == thing_type::door;
        EXPECT_EQ(sounds, silent ? 0 : 1);
    }
}

// These facts are in the table too. They're spelled out again because they look like slips, so
// someone who "corrects" a row and its rule together is still stopped here.
TEST(ThingRules, TheCornerKindsBehaveAsTheGameNeeds) {
    // The colon is pulled as the wall, not seized, but still sounds fleshy.
    EXPECT_FALSE(help_lib::is_grabbable_and_not_colon(thing_type::colon));
    EXPECT_TRUE(help_lib::can_make_fleshy_grab_sound(thing_type::colon));
    // These can never be taken into the jaws.
    for (thing_type t : {thing_type::door, thing_type::funny, thing_type::scallop, thing_type::pearl,
                         thing_type::tubby})
        EXPECT_FALSE(help_lib::is_grabbable_and_not_colon(t)) << int(t);
    // The eye bursts and splats cream but neither bleeds nor comes loose.
    EXPECT_TRUE(help_lib::can_gib(thing_type::eye));
    // Bursting and bleeding are separate rules. The eye's row, "Y..Y....YYY", has the last three
    // columns set but not column 7, the blood fountain.
    EXPECT_TRUE(help_lib::can_make_death_explosion(thing_type::eye));
    EXPECT_EQ(help_lib::get_splat_kind(thing_type::eye), splat_type::cream_splats);
    EXPECT_FALSE(help_lib::can_make_blood_fountain(thing_type::eye));
    EXPECT_FALSE(help_lib::is_pluckable(thing_type::eye));
    // Layers that look like they should be set but are not.
    for (thing_type t : {thing_type::worm_waste, thing_type::fish, thing_type::scallop,
                         thing_type::pearl, thing_type::tubby, thing_type::tubby_gib})
        EXPECT_EQ(help_lib::get_correct_physics_layer(t), 0) << int(t);
}

TEST(ThingRules, CountIsFortyFiveAndTheScanMaskCoversDefaultColonAndObstruction) {
    EXPECT_EQ(help_lib::get_thing_type_num(), 45);
    // 2057 is 1 + 8 + 2048, that is bits 0, 3 and 11. The plain number is checked as well as the
    // composed one because the composed form would follow a changed layer constant and still
    // agree.
    EXPECT_EQ(help_lib::c_scan_mask, 2057);
    EXPECT_EQ(help_lib::c_scan_mask, (1 << help_lib::c_physics_layer_default) |
                                         (1 << help_lib::c_physics_layer_colon) |
                                         (1 << help_lib::c_physics_layer_obstruction));
}

TEST(ThingNames, EveryKindsOwnNameGivesThatKind) {
    // This is more than a round trip, because some names contain others: "polyp_gib" contains
    // "polyp", "fish_bone" contains "fish" and "pearl" contains "ear". The longer name must win
    // each time.
    for (const rule_case& c : c_rule_cases)
        EXPECT_EQ(help_lib::get_thing_type_from_string(c.m_name), c.m_type) << c.m_name;
}

TEST(ThingNames, OverlappingAndDecoratedNamesSettleOnTheRightKind) {
    // Names are matched by the part they contain, so where two kinds fit, the order of the tests
    // decides. "shotgun_shell_ring" contains both a shell and a ring and must give the shell. A
    // fragment such as "nail" isn't enough for steel_nail, and a name that fits nothing gives
    // none.
    const struct {
        const char* m_name;
        thing_type m_expected;
    } cases[] = {
        {"polyp_gib_03", thing_type::polyp_gib},
        {"polyp (Clone)", thing_type::polyp},
        {"big_pearl_1", thing_type::pearl},         // not an ear
        {"colon_with_tubby", thing_type::colon},    // colon is tested first
        {"tubby_colon", thing_type::colon},
        {"tubby_gib(Clone)", thing_type::tubby_gib},
        {"worm_waste_2", thing_type::worm_waste},
        {"worm_7", thing_type::worm},
        {"fish_bone_a", thing_type::fish_bone},
        {"fish_01", thing_type::fish},
        {"earring", thing_type::ring},              // ring is tested before ear
        {"left_ear", thing_type::ear},
        {"eyeball", thing_type::eye},
        {"fatberg_gib_2", thing_type::fatberg_gib},
        {"tick_gib", thing_type::tick_gib},
        {"louse_gib_x", thing_type::louse_gib},
        {"funny_5_3", thing_type::funny},
        {"door_loc", thing_type::door},
        {"shotgun_shell_ring", thing_type::shotgun_shell},
        {"Hook", thing_type::none},                 // case-sensitive
        {"POLYP", thing_type::none},
        {"nail", thing_type::none},
        {"", thing_type::none},
        {"3d_camera", thing_type::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help_lib::get_thing_type_from_string(c.m_name), c.m_expected) << c.m_name;
}

TEST(LevelSequence, HasTwentySixStepsOfTheFourShapes) {
    const auto& seq = help_lib::s_level_sequence;
    // The size is asserted because front(), back() and the loop below depend on it. 26 is five
    // patients of five steps each, plus the final scene.
    ASSERT_EQ(seq.size(), 26u);
    EXPECT_EQ(seq.front(), (std::vector<std::string>{"level_intro_outro_scene", "0"}));
    EXPECT_EQ(seq.back(), (std::vector<std::string>{"final_scene"}));

    std::set<std::string> stages;
    // The bound leaves out the last row, the final scene, which has been checked above and doesn't
    // follow the five-step pattern.
    for (size_t step = 0; step + 1 < seq.size(); ++step) {
        SCOPED_TRACE(step);
        const auto& row = seq[step];
        // Five steps per patient: dialogue, intro, three stages (the last patient's dialogue
        // is replaced by the final scene).
        const int level = int(step) / 5;
        // Step 7, for example, gives level 1 and within 2: the first stage of the second patient,
        // so the row must be level_base_scene, level_2_1_scene, "1".
        const int within = int(step) % 5;
        // A dialogue after the first closes the patient just treated, so it carries the previous
        // number. Step 5 has level 1 but text "0", the same as step 0, and step 20 has "3".
        const std::string level_text = std::to_string(within == 0 && step > 0 ? level - 1 : level);
        if (within == 0) {
            EXPECT_EQ(row, (std::vector<std::string>{"level_intro_outro_scene", level_text}));
        } else if (within == 1) {
            EXPECT_EQ(row, (std::vector<std::string>{"level_intro_scene", level_text}));
        } else {
            // An assert, since the three reads below would run past the end of a shorter row.
            ASSERT_EQ(row.size(), 3u);
            EXPECT_EQ(row[0], "level_base_scene");
            // Stage names count patients and stages from one, while the level text beside them
            // counts from zero.
            EXPECT_EQ(row[1], "level_" + std::to_string(level + 1) + "_" + std::to_string(within - 1) +
                                  "_scene");
            EXPECT_EQ(row[2], level_text);
            stages.insert(row[1]);
        }
    }
    // The set drops repeats, so reaching 15, three stages for each of five patients, shows that no
    // stage is listed twice.
    EXPECT_EQ(stages.size(), 15u);
}

TEST(ClipTables, PatientClipsFollowTheLevelOrder) {
    // The position in this list is the zero-based patient number, so the order matters and not
    // just the content. The size is asserted before the five entries are read.
    ASSERT_EQ(help_lib::s_patient_clips.size(), 5u);
    EXPECT_EQ(help_lib::s_patient_clips[0], help_lib::s_old_lady_clips);
    EXPECT_EQ(help_lib::s_patient_clips[1], help_lib::s_pica_clips);
    EXPECT_EQ(help_lib::s_patient_clips[2], help_lib::s_fisherman_clips);
    EXPECT_EQ(help_lib::s_patient_clips[3], help_lib::s_tubby_clips);
    EXPECT_EQ(help_lib::s_patient_clips[4], help_lib::s_funny_clips);
    // Indices other code uses: the cinematic moves index the doctor's six clips, the monster
    // script its ten, the finger draws among three.
    EXPECT_EQ(help_lib::s_doctor_clips.size(), 6u);
    // The death clip is the last of the ten, at index 9. A clip inserted anywhere before it would
    // shift it and fail the check below, even if the count were adjusted.
    EXPECT_EQ(help_lib::s_clown_clips.size(), 10u);
    EXPECT_EQ(help_lib::s_clown_clips[9], "funny_anim_death");
    EXPECT_EQ(help_lib::s_finger_clips.size(), 3u);
}

TEST(ShaderProperties, ColourAndTextureIdsDiffer) {
    // Material properties are addressed by these ids. If the two were equal, setting a colour and
    // setting a texture would land on the same property.
    EXPECT_NE(help_lib::s_shader_color_prop, help_lib::s_shader_maintex_prop);
}
