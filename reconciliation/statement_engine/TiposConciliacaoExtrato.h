#pragma once
// What the conference and its services work on: the movement kind, the panel copied into a typed record,
// and the key of one statement line and of one entry.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

enum class TnTipoMovimento : std::uint8_t { ExtratoBancario = 0, CartaoCredito = 1, Investimento = 2 };

// The kind a stored or typed number names; none for any other number.
std::optional<TnTipoMovimento> TipoMovimentoDe(std::int64_t valor);

struct TConciliacaoBancariaParams {
    int CodigoEmpresa = 0;
    std::int64_t CodigoContaBancaria = 0;
    fw::Data DataInicial;
    fw::Data DataFinal;
    // 0: reconciled lines and entries are left out of the lists.
    int ExibirLctoConciliado = 0;
    int TipoMovimento = 0;
    // Investment type of the investment lists; below 0: every type.
    int CodigoInvestimento = -1;
};

// The text of a panel item by its name ("pCodigoEmpresa"); none when the panel has no such item.
using LeitorItemPainel = std::function<std::optional<std::string>(std::string_view)>;

// Copies the panel into the record through the record's descriptor table: each field takes the item named
// "p" and the field's name. A missing item keeps the field's value; a text that does not read as the
// field's type raises EnParam naming the item.
TConciliacaoBancariaParams LerParamsConciliacao(const LeitorItemPainel& item);

// One statement line: its table's key.
struct ChaveLinhaExtrato {
    int empresa = 0;
    int estab = 0;
    std::int64_t conta = 0;
    fw::Data data;
    std::int64_t sequencia = 0;
    friend bool operator==(const ChaveLinhaExtrato&, const ChaveLinhaExtrato&) = default;
};

// One statement line handed to entry generation.
struct TRecLctoExtrato {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    // Signed: zero or positive is money into the statement's account (the account is debited).
    fw::Decimal Valor;
    std::string Documento;
    std::string Identificador;
    std::string DescricaoBancaria;
    std::int64_t ContaCtb = 0;
    fw::Data DataLctoBanc;
    std::int64_t SeqLctoBanc = 0;
    // Card lines: the merchant's federal tax id.
    std::string ccInscrFederal;
    // Investment lines: the account's investment type and the movement's type.
    int inTipoInvestimento = 0;
    int inTipoMovInvestimento = 0;

    ChaveLinhaExtrato Chave() const {
        return {.empresa = CodigoEmpresa,
                .estab = CodigoEstab,
                .conta = ContaCtb,
                .data = DataLctoBanc,
                .sequencia = SeqLctoBanc};
    }
};

struct ChaveLctoConferencia {
    int empresa = 0;
    std::int64_t chave = 0;
    friend bool operator==(const ChaveLctoConferencia&, const ChaveLctoConferencia&) = default;
};

} // namespace vorn
