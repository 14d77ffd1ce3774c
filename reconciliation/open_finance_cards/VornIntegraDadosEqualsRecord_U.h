#pragma once
// The values one import of card data works with: the request's window and establishment, the key that
// sales and receipts are summed by, and the summed figures of each kind.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <compare>
#include <string>

namespace vorn {

struct TnRecordDadosParam {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    fw::Data DataInicio;
    fw::Data DataFim;
    std::string CNPJ; // digits only
    int Operadora = 0;
    int Bandeira = 0;
    int Modalidade = 0;
};

// Branch and account are text: they may carry leading zeros and letters.
struct TnRecordDadosChave {
    fw::Data Data;
    int Operadora = 0;
    int Bandeira = 0;
    int TipoVenda = 0;
    int Banco = 0;
    std::string Agencia;
    std::string ContaCorrente;

    friend auto operator<=>(const TnRecordDadosChave&, const TnRecordDadosChave&) = default;
};

struct TnRecordDadosVendas {
    fw::Decimal Valor;
    fw::Decimal Taxa;
    fw::Decimal ValorLiquido;
    bool Divergente = false;
};

struct TnRecordDadosRecebimento {
    int Categoria = 0;
    int Transacao = 0;
    int Seq = 0;
    fw::Decimal Valor;
    fw::Decimal ValorLiquido;
    std::string Agencia;
    std::string ContaCorrente;
};

// Advances are summed per day and acquirer (the key of their table).
struct TnRecordDadosAntecipacao {
    int Operadora = 0;
    fw::Decimal Valor;
    fw::Decimal Taxa;
    fw::Data Data;
};

} // namespace vorn
