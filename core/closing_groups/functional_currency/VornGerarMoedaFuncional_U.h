#pragma once
// Fills the functional-currency value of the entries of a period (LCTOCTB.VALORLCTOMOEDA with the rate in
// COTACAOMOEDA) and of their cost-centre lines (LCTOGER.VALORLCTOGERMOEDA): each entry's rate comes from the
// quotations of its establishment's currency, as the rate type and method of its accounts prescribe. Rates
// are computed here (window averages cached) into a temporary table, and each company's entries and lines
// are written with one UPDATE each. Runs inside the caller's transaction.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
class IProgresso;
} // namespace fw

namespace vorn {

// The rate settings of an account: type 2 buy, 3 sell; method 2 day, 3 month, 4 period, 5 two months,
// 6 quarter, 7 four months, 8 half-year, 9 year, 10 the period's last day. 1 is "not applicable".
struct TCfgConta {
    int TipoCotao = 1;
    int Cotacao = 1;
    friend bool operator==(const TCfgConta&, const TCfgConta&) = default;
};

struct TCotacaoDia {
    fw::Data DataCotacao;
    std::optional<fw::Decimal> ValorCotacao;
    std::optional<fw::Decimal> ValorCotacaoVenda;
};

// The quotations of one currency over the run's span, ordered by date, with the averages asked cached.
class TCotacoesMoedaFuncional {
public:
    TCotacoesMoedaFuncional(std::vector<TCotacaoDia> cotacoes, fw::Data inicio, fw::Data fim);
    // The rate of the settings for an entry date, at 8 decimals; 0 when the quotations give none.
    fw::Decimal Cotacao(const TCfgConta& cfg, fw::Data data);

private:
    std::optional<fw::Decimal> Valor(const TCotacaoDia& c, int tipo) const;
    fw::Decimal DoDia(int tipo, fw::Data data) const;
    fw::Decimal Media(int tipo, fw::Data inicio, fw::Data fim);

    std::vector<TCotacaoDia> cotacoes_;
    fw::Data inicio_;
    fw::Data fim_;
    std::map<std::tuple<int, fw::Data, fw::Data>, fw::Decimal> medias_;
};

class TVornGerarMoedaFuncional {
public:
    TVornGerarMoedaFuncional(fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                             fw::IProgresso& progresso);

    std::string FCodigoEmpresa;
    std::string FCodigoEstab;
    fw::Data FDataInicial;
    fw::Data FDataFinal;
    std::string FContaCtb;
    bool FAlterarExistentes = false;

    void Executar();

private:
    struct TLctoConvertido {
        std::int64_t Chave = 0;
        int Moeda = 0;
        fw::Decimal Cotacao;
        fw::Decimal Valor;
    };

    void ProcessarEmpresa(int empresa, const std::string& nome);
    std::map<std::int64_t, TCfgConta> LerPlano(int empresa);
    TCotacoesMoedaFuncional& Cotacoes(int moeda);
    // In key order.
    std::vector<TLctoConvertido> ConverterLctos(int empresa, int no);
    std::int64_t ConverterLinhas(int empresa, const std::vector<TLctoConvertido>& lctos);
    std::int64_t GravarLctos(int empresa, const std::vector<TLctoConvertido>& lctos);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    fw::IProgresso& progresso_;
    std::map<int, TCotacoesMoedaFuncional> cotacoes_;
};

} // namespace vorn
