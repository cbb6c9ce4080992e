/*
 * Writes JSON into a memory buffer by passing each call to a RapidJSON writer, which places commas
 * and colons from its own record of the nesting. Buffer and writer live together in Impl, so the
 * header needs no RapidJSON types.
 */
#include "engine/json/Writer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/json/JsonException.h"

namespace Engine::Json {

struct Writer::Impl {
    // Must stay declared before Output, which is constructed with a reference to it.
    rapidjson::StringBuffer Buffer;
    // Validating: text that is not UTF-8 is refused rather than written where no reader takes it.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteValidateEncodingFlag>
        Output{Buffer};
};

namespace {

[[noreturn]] void FailEncoding() { throw JsonException("Can't write a string that is not valid UTF-8."); }

}  // namespace

Writer::Writer() : _impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can delete Impl only where that type is complete.
Writer::~Writer() = default;

void Writer::Null() { _impl->Output.Null(); }
void Writer::Bool(bool value) { _impl->Output.Bool(value); }
void Writer::Int(long long value) { _impl->Output.Int64(value); }
void Writer::UInt(unsigned long long value) { _impl->Output.Uint64(value); }
void Writer::RawNumber(std::string_view literal) {
    _impl->Output.RawValue(literal.data(), literal.size(), rapidjson::kNumberType);
}
void Writer::String(std::string_view text) {
    // A refusal comes midway, with the opening quote already in the buffer, so the text so far is
    // no longer usable JSON.
    if (!_impl->Output.String(text.data(), static_cast<rapidjson::SizeType>(text.size()))) FailEncoding();
}
void Writer::StartObject() { _impl->Output.StartObject(); }
void Writer::Key(std::string_view name) {
    if (!_impl->Output.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()))) FailEncoding();
}
void Writer::EndObject() { _impl->Output.EndObject(); }
void Writer::StartArray() { _impl->Output.StartArray(); }
void Writer::EndArray() { _impl->Output.EndArray(); }

std::string Writer::Text() const { return std::string(View()); }

std::string_view Writer::View() const { return {_impl->Buffer.GetString(), _impl->Buffer.GetSize()}; }

void Writer::Clear() {
    _impl->Buffer.Clear();
    // Emptying the buffer is not enough: the writer would still remember a finished root value and
    // its nesting, and Reset makes it forget both.
    _impl->Output.Reset(_impl->Buffer);
}

}  // namespace Engine::Json
