#pragma once
// Many values in one bound parameter on PostgreSQL: the text of an array value ('{"a","b"}'), which a
// statement casts and unnests on the server (UNNEST(CAST(:p AS TEXT[]))) instead of loading the values into
// a temporary table one block of rows at a time. Every element is quoted and its backslashes and double
// quotes escaped, so no element can end the array or become a null: the text stays data.

#include <string>
#include <string_view>

namespace fw {

class ArrayPostgres {
public:
    void Adicionar(std::string_view elemento) {
        Separar();
        texto_ += '"';
        for (const char c : elemento) {
            if (c == '"' || c == '\\') texto_ += '\\';
            texto_ += c;
        }
        texto_ += '"';
    }
    void Adicionar(long long elemento) {
        Separar();
        texto_ += std::to_string(elemento);
    }
    // The array's text, "{}" when empty.
    std::string Texto() const { return texto_ + "}"; }

private:
    void Separar() {
        if (texto_.size() > 1) texto_ += ',';
    }
    std::string texto_ = "{";
};

} // namespace fw
