/*
 * Holds the out-of-line side of a bulk append's row: the checks that raise and the conversion of
 * values not yet in their field's form. A column's length is the only record of what the row has
 * set: ColunaLivre compares it with inicio_, Concluir adds a null to the columns still at that
 * length, and Desfazer cuts them all back to it. So the append must call Iniciar before each row
 * and end the row with one of those two.
 */
#include "framework/data/LinhaAcrescida.h"

#include "framework/base/Erros.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/data/TnField.h"

#include <fmt/format.h>

#include <climits>

namespace fw {

LinhaAcrescida::LinhaAcrescida(std::vector<Campo> campos, std::string dataset)
    : campos_(std::move(campos)), qtdCampos_(campos_.size()), dataset_(std::move(dataset)) {
    for (auto& c : campos_)
        MarcarProntos(c);
}

void LinhaAcrescida::MarcarProntos(Campo& c) {
    const TipoCampo tipo = c.campo->Tipo();
    // A Smallint takes -32768 to 32767 as they are, while 40000 falls outside and goes to the
    // conversion. A type not listed keeps the empty range 1 to 0, so any integer set in it
    // converts.
    switch (tipo) {
    case TipoCampo::Largeint:
        c.inteiroMinimo = INT64_MIN;
        c.inteiroMaximo = INT64_MAX;
        break;
    case TipoCampo::Integer:
        c.inteiroMinimo = INT32_MIN;
        c.inteiroMaximo = INT32_MAX;
        break;
    case TipoCampo::Smallint:
        c.inteiroMinimo = INT16_MIN;
        c.inteiroMaximo = INT16_MAX;
        break;
    default:
        break;
    }
    c.textoPronto = tipo == TipoCampo::String || tipo == TipoCampo::Memo;
    c.dataPronta = tipo == TipoCampo::Date;
}

Coluna& LinhaAcrescida::ColunaLivre(std::size_t pos) const {
    if (pos >= campos_.size())
        throw ENError(fmt::format("{} tem {} campos de dados, não {}", dataset_, campos_.size(), pos + 1));
    Coluna& coluna = *campos_[pos].coluna;
    // With inicio_ at 100, a free column holds 100 values. Once set it holds 101, and a second
    // value would push the values of later rows out of line with the other columns.
    if (coluna.Tamanho() != inicio_)
        throw ENError(fmt::format("O campo {} de {} foi preenchido duas vezes na mesma linha",
                                  campos_[pos].campo->Nome(), dataset_));
    return coluna;
}

void LinhaAcrescida::Converter(std::size_t pos, const Variant& v) {
    Coluna& coluna = ColunaLivre(pos);
    const TnField& f = *campos_[pos].campo;
    coluna.Acrescentar(ConverterParaCampo(v, f.Tipo(), f.Escala(), f.Nome()));
}

void LinhaAcrescida::ConverterInteiro(std::size_t pos, std::int64_t v) {
    Converter(pos, Variant(static_cast<long long>(v)));
}

void LinhaAcrescida::ConverterTexto(std::size_t pos, std::string_view v) {
    Converter(pos, Variant(v));
}

void LinhaAcrescida::SetDataPorValor(std::size_t pos, Data v) {
    SetValor(pos, Variant(v));
}

void LinhaAcrescida::SetNulo(std::size_t pos) {
    ColunaLivre(pos).AcrescentarNulo();
}

void LinhaAcrescida::SetDecimal(std::size_t pos, const Decimal& v) {
    Coluna& coluna = ColunaLivre(pos);
    const TnField& f = *campos_[pos].campo;
    if (DecimalProntoParaColuna(v, f.Tipo(), f.Escala()))
        coluna.AcrescentarDecimal(v);
    else
        Converter(pos, Variant(v));
}

void LinhaAcrescida::SetValor(std::size_t pos, const Variant& v) {
    Coluna& coluna = ColunaLivre(pos);
    const TnField& f = *campos_[pos].campo;
    if (v.IsNull() || ProntoParaCampo(v, f.Tipo()) || DecimalProntoParaColuna(v, f.Tipo(), f.Escala()))
        coluna.Acrescentar(v);
    else
        Converter(pos, v);
}

void LinhaAcrescida::Concluir() {
    for (const auto& c : campos_)
        if (c.coluna->Tamanho() == inicio_) c.coluna->AcrescentarNulo();
}

void LinhaAcrescida::Desfazer() {
    for (const auto& c : campos_)
        c.coluna->Reduzir(inicio_);
}

} // namespace fw
