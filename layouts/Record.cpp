#include "layouts/Record.h"

OrnRecord::OrnRecord() = default;
OrnRecord::~OrnRecord() = default;

const char* OrnRecord::ErrorText(std::int32_t) const { return ""; }
const wchar_t* OrnRecord::ErrorTextW(std::int32_t) const { return L""; }
void OrnRecord::SetFieldCount(std::int32_t) {}
void OrnRecord::FreeFields() {}
bool OrnRecord::DefineField(std::int32_t, const char*, const char*, std::int32_t, std::int32_t, const char*) {
    return false;
}
bool OrnRecord::DefineField(std::int32_t, const char*, const char*, std::int32_t, std::int32_t) { return false; }
OrnField* OrnRecord::GetField(std::int32_t) const { return nullptr; }
std::int32_t OrnRecord::IndexOfField(const char*) const { return -1; }
OrnField* OrnRecord::FieldByName(const char*) const { return nullptr; }
void OrnRecord::SetId(const char*) {}
void OrnRecord::ClearValues(std::int32_t) {}
void OrnRecord::ReadFields(const char*) {}
void OrnRecord::ReadFields(std::string_view) {}
void OrnRecord::Assign(const OrnRecord&) {}
