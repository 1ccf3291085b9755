# The fuzz targets: one for each reader of what comes into the door from
# outside (the board's drop files and records, the sysop's configuration
# and dictionary, the game's shared files, the bytes of a terminal, the
# league's packets and settings), with
# the folders (from the top of the source tree) their runs start from.
#
# ql_fuzz_target(name source [FILE drop file's name] SEEDS folders...)
# is defined by the project that includes this list: fuzz/CMakeLists.txt
# builds the targets, the main project runs each briefly as a test.
ql_fuzz_target(door_sys drop_file_fuzz.cpp FILE DOOR.SYS
               SEEDS tests/data/dropfiles/DOOR.SYS fuzz/seeds/door_sys)
ql_fuzz_target(door32_sys drop_file_fuzz.cpp FILE DOOR32.SYS
               SEEDS tests/data/dropfiles/DOOR32.SYS fuzz/seeds/door32_sys)
ql_fuzz_target(callinfo drop_file_fuzz.cpp FILE CALLINFO.BBS
               SEEDS tests/data/dropfiles/CALLINFO.BBS)
ql_fuzz_target(dorinfo drop_file_fuzz.cpp FILE DORINFO1.DEF
               SEEDS tests/data/dropfiles/DORINFO1.DEF)
ql_fuzz_target(gtuser drop_file_fuzz.cpp FILE GTUSER.BBS SEEDS fuzz/seeds/gtuser)
ql_fuzz_target(sfdoors drop_file_fuzz.cpp FILE SFDOORS.DAT SEEDS fuzz/seeds/sfdoors)
ql_fuzz_target(userinfo drop_file_fuzz.cpp FILE USERINFO.DAT
               SEEDS tests/data/dropfiles/USERINFO.DAT)
ql_fuzz_target(tribbs drop_file_fuzz.cpp FILE TRIBBS.SYS
               SEEDS tests/data/dropfiles/TRIBBS.SYS)
ql_fuzz_target(pcboard_records pcboard_records_fuzz.cpp SEEDS fuzz/seeds/pcboard_records)
ql_fuzz_target(game_config game_config_fuzz.cpp SEEDS examples)
ql_fuzz_target(config_file config_file_fuzz.cpp SEEDS examples)
ql_fuzz_target(dictionary dictionary_fuzz.cpp SEEDS examples)
ql_fuzz_target(player_file player_file_fuzz.cpp SEEDS fuzz/seeds/player_file)
ql_fuzz_target(high_score high_score_fuzz.cpp SEEDS fuzz/seeds/high_score)
ql_fuzz_target(lists lists_fuzz.cpp SEEDS fuzz/seeds/lists)
ql_fuzz_target(ansi_screen ansi_screen_fuzz.cpp SEEDS fuzz/seeds/ansi_screen examples)
ql_fuzz_target(key_decoder key_decoder_fuzz.cpp SEEDS fuzz/seeds/key_decoder)
ql_fuzz_target(telnet telnet_fuzz.cpp SEEDS fuzz/seeds/telnet)
ql_fuzz_target(league_packet league_packet_fuzz.cpp SEEDS fuzz/seeds/league_packet)
ql_fuzz_target(league_settings league_settings_fuzz.cpp SEEDS fuzz/seeds/league_settings)
ql_fuzz_target(cursor_report cursor_report_fuzz.cpp SEEDS fuzz/seeds/cursor_report)
