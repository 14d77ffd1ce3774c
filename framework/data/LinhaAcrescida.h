#pragma once
// One row of a typed bulk append (TnClientDataSet::AcrescentarLinhasTipadas): each value goes straight into
// its data field's column, with no row of values in between. A value already in its field's form is taken as
// it is; any other is converted as SetValue converts it. A field left unset in the row is null.

#include "framework/base/Variant.h"
#include "framework/data/ArmazenamentoDados.h"
#include "framework/data/TnField.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnField;

class LinhaAcrescida {
public:
    // Positions are the data fields' (Fields() order, calculated fields left out: see PosicoesDados). A
    // position past the last field, or a field set twice in one row, raises ENError.
    std::size_t QtdCampos() const { return campos_.size(); }
    void SetNulo(std::size_t pos);
    // An integer or a text already in its field's form goes in here, without a call: a bulk append sets
    // every cell of every row through these.
    void SetInteiro(std::size_t pos, std::int64_t v) {
        Coluna& coluna = ColunaAindaLivre(pos);
        if (InteiroPronto(v, campos_[pos].campo->Tipo()))
            coluna.AcrescentarInteiro(v);
        else
            Converter(pos, Variant(static_cast<long long>(v)));
    }
    void SetDecimal(std::size_t pos, const Decimal& v);
    void SetTexto(std::size_t pos, std::string_view v) {
        Coluna& coluna = ColunaAindaLivre(pos);
        const auto tipo = campos_[pos].campo->Tipo();
        if (tipo == TipoCampo::String || tipo == TipoCampo::Memo)
            coluna.AcrescentarTexto(v);
        else
            Converter(pos, Variant(v));
    }
    void SetValor(std::size_t pos, const Variant& v);
    // A date goes in as its day serial; a null date, or a field of another type, through SetValor.
    void SetData(std::size_t pos, Data v) {
        Coluna& coluna = ColunaAindaLivre(pos);
        if (campos_[pos].campo->Tipo() == TipoCampo::Date && !v.IsNull())
            coluna.AcrescentarInteiro(v.Serial());
        else
            SetValor(pos, Variant(v));
    }

private:
    friend class TnClientDataSet;
    struct Campo {
        Coluna* coluna = nullptr;
        const TnField* campo = nullptr;
    };

    LinhaAcrescida(std::vector<Campo> campos, std::string dataset);
    // A new row starts at the columns' current length.
    void Iniciar(std::size_t inicio) { inicio_ = inicio; }
    // The fields left unset take null.
    void Concluir();
    // Every column back to the row's start: nothing of a row that failed half-way stays.
    void Desfazer();
    // The column of a field not yet set in this row; ColunaLivre raises for any other.
    Coluna& ColunaAindaLivre(std::size_t pos) const {
        if (pos < campos_.size() && campos_[pos].coluna->Tamanho() == inicio_) [[likely]]
            return *campos_[pos].coluna;
        return ColunaLivre(pos);
    }
    Coluna& ColunaLivre(std::size_t pos) const;
    // Whether an integer fits its integer field as it is (any other field converts it).
    static bool InteiroPronto(std::int64_t v, TipoCampo tipo) {
        switch (tipo) {
        case TipoCampo::Largeint:
            return true;
        case TipoCampo::Integer:
            return v >= INT32_MIN && v <= INT32_MAX;
        case TipoCampo::Smallint:
            return v >= INT16_MIN && v <= INT16_MAX;
        default:
            return false;
        }
    }
    // A value of another form, converted to the field's.
    void Converter(std::size_t pos, const Variant& v);

    std::vector<Campo> campos_;
    std::string dataset_;
    std::size_t inicio_ = 0;
};

} // namespace fw
