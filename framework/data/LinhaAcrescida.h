#pragma once
// One row of a typed bulk append (TnClientDataSet::AcrescentarLinhasTipadas): each value goes straight into
// its data field's column, with no row of values in between. A value already in its field's form is taken as
// it is; any other is converted as SetValue converts it. A field left unset in the row is null.

#include "framework/base/Variant.h"
#include "framework/data/ArmazenamentoDados.h"
#include "framework/data/TnField.h"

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
    // An integer, a text or a date already in its field's form goes in here, without a call: a bulk append
    // sets every cell of every row through these, so they are always inlined (left to itself, GCC inlined
    // some of a filler's calls and not others). What converts is out of line.
    [[gnu::always_inline]] void SetInteiro(std::size_t pos, std::int64_t v) {
        Coluna& coluna = ColunaAindaLivre(pos);
        const Campo& c = campos_[pos];
        if (v >= c.inteiroMinimo && v <= c.inteiroMaximo) [[likely]]
            coluna.AcrescentarInteiro(v);
        else
            ConverterInteiro(pos, v);
    }
    void SetDecimal(std::size_t pos, const Decimal& v);
    [[gnu::always_inline]] void SetTexto(std::size_t pos, std::string_view v) {
        Coluna& coluna = ColunaAindaLivre(pos);
        if (campos_[pos].textoPronto) [[likely]]
            coluna.AcrescentarTexto(v);
        else
            ConverterTexto(pos, v);
    }
    void SetValor(std::size_t pos, const Variant& v);
    // A date goes in as its day serial; a null date, or a field of another type, through SetValor.
    [[gnu::always_inline]] void SetData(std::size_t pos, Data v) {
        Coluna& coluna = ColunaAindaLivre(pos);
        if (campos_[pos].dataPronta && !v.IsNull()) [[likely]]
            coluna.AcrescentarInteiro(v.Serial());
        else
            SetDataPorValor(pos, v);
    }

private:
    friend class TnClientDataSet;
    struct Campo {
        Coluna* coluna = nullptr;
        const TnField* campo = nullptr;
        // Worked out once from the field's type when the append starts, so that no setter reads the field:
        // the integers that go in as they are (an empty range where any integer converts), and whether a
        // text or a date does.
        std::int64_t inteiroMinimo = 1;
        std::int64_t inteiroMaximo = 0;
        bool textoPronto = false;
        bool dataPronta = false;
    };

    LinhaAcrescida(std::vector<Campo> campos, std::string dataset);
    static void MarcarProntos(Campo& c);
    // A new row starts at the columns' current length.
    void Iniciar(std::size_t inicio) { inicio_ = inicio; }
    // The fields left unset take null.
    void Concluir();
    // Every column back to the row's start: nothing of a row that failed half-way stays.
    void Desfazer();
    // The column of a field not yet set in this row; ColunaLivre raises for any other.
    [[gnu::always_inline]] Coluna& ColunaAindaLivre(std::size_t pos) const {
        if (pos < qtdCampos_ && campos_[pos].coluna->Tamanho() == inicio_) [[likely]]
            return *campos_[pos].coluna;
        return ColunaLivre(pos);
    }
    Coluna& ColunaLivre(std::size_t pos) const;
    // A value of another form, converted to the field's.
    void Converter(std::size_t pos, const Variant& v);
    void ConverterInteiro(std::size_t pos, std::int64_t v);
    void ConverterTexto(std::size_t pos, std::string_view v);
    void SetDataPorValor(std::size_t pos, Data v);

    std::vector<Campo> campos_;
    std::size_t qtdCampos_ = 0; // campos_.size(), kept: the column check then needs no division
    std::string dataset_;
    std::size_t inicio_ = 0;
};

} // namespace fw
