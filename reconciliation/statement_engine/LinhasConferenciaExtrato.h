#pragma once
// The rows of the two conference grids: statement lines on the left, entries on the right.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "reconciliation/statement_engine/TiposConciliacaoExtrato.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

// A grid's query, with the columns its caller reads, and the values it binds.
struct ConsultaListaConferencia {
    std::string sql;
    std::vector<fw::Variant> valores;
};

struct LinhaExtratoConferencia {
    ChaveLinhaExtrato chave;
    int selecionado = 0;
    int conciliado = 0;
    std::string id;
    fw::Data data;
    std::string descricao;
    // The description as stored, without the name some companies append for display.
    std::string descricaoBanco;
    // The client's or supplier's name the bank gave, which some companies append to the description.
    std::string nome;
    std::string documento;
    std::string identificador;
    int categoria = 0;
    // Signed: debit lines positive.
    fw::Decimal valor;
    int natureza = 1;
    fw::Decimal saldo;
    std::int64_t contaCpart = 0;
    std::string descrContaCpart;
    // Card lines.
    fw::Data dataOperacao;
    std::string inscrFederal;
    // Investment lines.
    int tipoInvestimento = 0;
    int tipoMovInvestimento = 0;
};

struct LinhaLctoConferencia {
    ChaveLctoConferencia chave;
    int selecionado = 0;
    int conciliado = 0;
    std::string id;
    fw::Data data;
    std::string historico;
    // The history as stored, to tell an edit.
    std::string historicoBanco;
    std::string documento;
    // Signed by the side the statement's account stands on: credit side negative.
    fw::Decimal valor;
    int natureza = 1;
    fw::Decimal saldo;
    std::int64_t contaCtb = 0;
    // "D": the statement's account is the entry's debit account; "C" otherwise.
    std::string origem;
    // That side's reconciliation flag as stored ("" when none).
    std::string flagConciliacao;
    int codigoHistCtb = 0;
    std::int64_t contaCpart = 0;
    std::int64_t contaCpartBanco = 0;
};

} // namespace vorn
