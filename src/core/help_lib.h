#pragma once
// help_lib: the game's static toolbox, a namespace with no instances reopened in small topic
// headers that sit with their owners. This umbrella gathers the core topics only; include the
// topic you need rather than this file where you can.
//
//   core/help_lib_constants.h        tool numbers, physics layers, timings, render target names
//   core/help_lib_rules.h            thing rules and the kind named in an object's name
//   core/help_lib_input.h            the fire control and the player's "continue"
//   core/help_lib_display.h          render targets, resolutions, canvases, property ids
//   core/help_lib_menu.h             menu text colours and the cursor's cross-fade
//   core/help_lib_lookup.h           component lookups and audio conveniences
//   core/help_lib_clips.h            animation clip names
//   core/help_lib_services.h         storefront placeholders, quitting, text comparison
//   persistence/help_lib_options.h   option factors and the display at the options' size
//   persistence/help_lib_language.h  language tables and the system language
//   persistence/help_lib_level.h     the level sequence
//
// A scene manager's accessor (help_lib::get_music_player() ...) is declared in the manager's
// own header, after the class.
#include "core/help_lib_clips.h"
#include "core/help_lib_constants.h"
#include "core/help_lib_display.h"
#include "core/help_lib_input.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_menu.h"
#include "core/help_lib_rules.h"
#include "core/help_lib_services.h"
