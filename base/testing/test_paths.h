// Where a test binary finds the files the build made or found for it. The
// build writes these into a source file of each test binary's own, so the
// tests' objects hold no path of the checkout and one compiler cache serves
// every clone. A binary defines only the paths it was given.
#pragma once

namespace wendivalo::test_paths {

extern const char* const shared_data;         // real game captures, read in place
extern const char* const binary_dir;          // the build folder
extern const char* const program;             // the program
extern const char* const broken_table_probe;  // the engine with a broken switch table
extern const char* const guard_rule_probe;    // prints the guard's rule tags
extern const char* const recording_child;     // records until it is killed
extern const char* const feature_set_child;   // saves feature sets until it is killed
extern const char* const notebook_child;      // saves notebooks until it is killed
extern const char* const settings_child;      // saves settings until it is killed
extern const char* const f1_sample;           // the sample F1 25 race's folder
extern const char* const ui_bridge;           // the loopback test bridge
extern const char* const update_install_child;  // one real update run
extern const char* const package_script;        // scripts/package
extern const char* const next_program;          // the program, one patch newer
extern const char* const f1_udp_stream;         // sends the sample race as the game does

}  // namespace wendivalo::test_paths
