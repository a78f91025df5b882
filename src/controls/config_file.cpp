#include "controls/config_file.h"

bool read_config_file(const char*, ConfigEntryFn, void*) { return false; }
int32_t config_value(std::string_view) { return 0; }
bool config_key_equals(std::string_view, std::string_view, std::string_view) { return false; }
ConfigWriter::ConfigWriter(const char* path) : path_(path) {}
ConfigWriter::~ConfigWriter() {}
void ConfigWriter::line(std::string_view, int32_t) {}
int ConfigWriter::finish() { return 1; }
bool game_file_path(char*, const char*, const char*) { return false; }
bool file_exists(const char*) { return false; }
