#pragma once
// The services of the yearly rural result: the month-by-month movement of the cash book (opening balance,
// the three kinds of movement, final balance) and the statement of the taxable result with the loss carried
// from earlier years, by the result or by the 20 % limit. Exact decimals; the statement's figures are also
// given as values for callers and tests.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <string>

namespace fw {
class Conexao;
class TnClientDataSet;
} // namespace fw

namespace vorn {

enum class TnTipoTributacao { tpLimite20 = 0, tpResultado = 1 };

struct TnConfig {
    std::string CodigoEmpresa;
    std::string CodigoEstab;
    fw::Data Competencia;
    std::string CodigoImovel;
    TnTipoTributacao TributacaoResultado = TnTipoTributacao::tpLimite20;
};

struct TRecValor {
    fw::Decimal PrejuizoExercAnterior;
    fw::Decimal ReceitaBrutaTotal;
    fw::Decimal Despesas;
    fw::Decimal Resultado;
    fw::Decimal Limite20PerReceitaBrutaTotal;
    fw::Decimal CompensacaoPrejExercAnt;
    fw::Decimal ResultadoTributavel;
    fw::Decimal SaldoPrejuizoCompensar;
};

class TnApuracaoResultadoCarregarDadosPeriodo {
public:
    explicit TnApuracaoResultadoCarregarDadosPeriodo(fw::Conexao& con) : con_(con) {}
    TnApuracaoResultadoCarregarDadosPeriodo& SetConfig(TnConfig config) {
        config_ = std::move(config);
        return *this;
    }
    // Five rows per month (PERIODO 1-12, ORDEM 1-5).
    void Carregar(fw::TnClientDataSet& ds);

private:
    fw::Conexao& con_;
    TnConfig config_;
};

class TnApuracaoResultadoCarregarDadosResultado {
public:
    explicit TnApuracaoResultadoCarregarDadosResultado(fw::Conexao& con) : con_(con) {}
    TnApuracaoResultadoCarregarDadosResultado& SetConfig(TnConfig config) {
        config_ = std::move(config);
        return *this;
    }
    TRecValor Calcular();
    // The eleven rows of the statement.
    void Carregar(fw::TnClientDataSet& ds);

private:
    fw::Conexao& con_;
    TnConfig config_;
};

} // namespace vorn
