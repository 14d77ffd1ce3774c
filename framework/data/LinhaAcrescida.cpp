#include "framework/data/LinhaAcrescida.h"

#include "framework/base/Erros.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/data/TnField.h"

#include <fmt/format.h>

namespace fw {

namespace {

// Whether an integer fits its integer field as it is (any other field converts it).
bool InteiroProntoParaCampo(std::int64_t v, TipoCampo tipo) {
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

} // namespace

LinhaAcrescida::LinhaAcrescida(std::vector<Campo> campos, std::string dataset)
    : campos_(std::move(campos)), dataset_(std::move(dataset)) {}

Coluna& LinhaAcrescida::ColunaLivre(std::size_t pos) const {
    if (pos >= campos_.size())
        throw ENError(fmt::format("{} tem {} campos de dados, não {}", dataset_, campos_.size(), pos + 1));
    Coluna& coluna = *campos_[pos].coluna;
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

void LinhaAcrescida::SetNulo(std::size_t pos) {
    ColunaLivre(pos).AcrescentarNulo();
}

void LinhaAcrescida::SetInteiro(std::size_t pos, std::int64_t v) {
    Coluna& coluna = ColunaLivre(pos);
    if (InteiroProntoParaCampo(v, campos_[pos].campo->Tipo()))
        coluna.AcrescentarInteiro(v);
    else
        Converter(pos, Variant(static_cast<long long>(v)));
}

void LinhaAcrescida::SetDecimal(std::size_t pos, const Decimal& v) {
    Coluna& coluna = ColunaLivre(pos);
    const TnField& f = *campos_[pos].campo;
    if (DecimalProntoParaColuna(v, f.Tipo(), f.Escala()))
        coluna.AcrescentarDecimal(v);
    else
        Converter(pos, Variant(v));
}

void LinhaAcrescida::SetTexto(std::size_t pos, std::string_view v) {
    Coluna& coluna = ColunaLivre(pos);
    const auto tipo = campos_[pos].campo->Tipo();
    if (tipo == TipoCampo::String || tipo == TipoCampo::Memo)
        coluna.AcrescentarTexto(v);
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
