#!/usr/bin/env bash
# Sourced by scripts/test.sh and scripts/fuzz.sh: the sanitizer build's cmake arguments and its
# folder. Each configuration (the compiler's version and these arguments) builds in a folder of
# its own, build-sanitize/KEY, so a build made with other flags or another compiler is never
# reused (a symbolic link to it would not do: CMake takes a build folder reached through a link
# for another folder, and rebuilds everything).
#
# The sanitizers cost a build of their own and slow every test several times over, so they cover
# the part of the game where a fault in our code meets outside data or a whole run: the engine
# (scene, template, JSON and input-script readers, files, the runtime), persistence (options,
# progress, language files), the reliability tests, stages, the level and story flow, publishing
# (the preferences), the command-line runs of the game over every scene (but the QA player's long
# runs: scripts/test.sh), and every fuzzer. Line
# tables alone are enough for the reports' stack traces.
sanitize_test_folders="engine;persistence;reliability;stages;flow;publishing"
sanitize_cmake_args=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" -DPERISTALSIS_SANITIZE=ON -DPERISTALSIS_BENCH=OFF
  "-DPERISTALSIS_TEST_FOLDERS=$sanitize_test_folders")
sanitize_key=$( { clang++ --version 2>/dev/null | head -n 1; printf '%s\n' "${sanitize_cmake_args[@]}"; } \
  | sha1sum | cut -c1-10)
sanitize_build_dir=${PERISTALSIS_SANITIZE_BUILD_DIR:-build-sanitize/$sanitize_key}
