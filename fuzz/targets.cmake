# The fuzz targets beside the scene loader's: one entry function each
# (fuzz/entries.h), the libraries it reaches and its saved corpus (plus the
# game's own files as seeds where there are any). Read by fuzz/CMakeLists.txt
# (libFuzzer, clang) and by tests/fuzz/CMakeLists.txt (corpus replay as ctest
# tests, the normal compiler). scripts/fuzz.sh runs the same list.
set(REEDWATER_FUZZ_TARGETS replay_script ads_config command_line game_scene)

set(FUZZ_replay_script_ENTRY replayScriptBytes)
set(FUZZ_replay_script_SOURCE replay_entry.cpp)
set(FUZZ_replay_script_LIBS engine_replay)
set(FUZZ_replay_script_SEEDS fuzz/corpus/replay_script)

set(FUZZ_ads_config_ENTRY adsConfigBytes)
set(FUZZ_ads_config_SOURCE ads_config_entry.cpp)
set(FUZZ_ads_config_LIBS kit_adnet)
set(FUZZ_ads_config_SEEDS fuzz/corpus/ads_config content/ads)

set(FUZZ_command_line_ENTRY commandLineBytes)
set(FUZZ_command_line_SOURCE command_line_entry.cpp)
set(FUZZ_command_line_LIBS engine_app engine_prefs)
set(FUZZ_command_line_SEEDS fuzz/corpus/command_line)

set(FUZZ_game_scene_ENTRY gameSceneBytes)
set(FUZZ_game_scene_SOURCE game_scene_entry.cpp)
set(FUZZ_game_scene_LIBS game_all engine_scene)
set(FUZZ_game_scene_SEEDS fuzz/corpus/game_scene content/scenes)
