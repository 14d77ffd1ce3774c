#pragma once
// The card-data conference: the card platform's sales, receipts or advances of one company, operator and
// period beside the entries made from them, the totals of both sides, the entries made from the card rows
// chosen and their deletion. The one service the conference screen and every other road call.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// 0 sales, 1 receipts, 2 advances.
enum class TipoMovimentoEquals { Vendas = 0, Recebimentos = 1, Antecipacao = 2 };

struct TConferenciaDadosEqualsParams {
    TipoMovimentoEquals TipoMovimento = TipoMovimentoEquals::Vendas;
    int CodigoEmpresa = 0;
    int CodigoOperadora = 0;
    // 0: every brand (advances have none).
    int CodigoBandeira = 0;
    fw::Data DataInicial;
    fw::Data DataFinal;
};

// A card row of the platform: its key, figures and names.
struct LinhaCartaoEquals {
    int empresa = 0;
    int estab = 0;
    fw::Data data;
    int operadora = 0;
    int bandeira = 0;
    int tipoVenda = 0;
    int categoria = 0;
    int transacao = 0;
    int seq = 0;
    int banco = 0;
    std::string agencia;
    std::string contaCorrente;
    std::string nomeBandeira;
    std::string descTipoVenda;
    std::string nomeBanco;
    fw::Decimal bruto;
    fw::Decimal taxa;
    fw::Decimal liquido;
    int diferenca = 0;
    int conciliado = 0;
    // The card row's key as text; the entries made from it carry the same.
    std::string id;
};

// An entry made from a card row.
struct LctoCartaoEquals {
    int empresa = 0;
    int estab = 0;
    std::int64_t chave = 0;
    fw::Data data;
    std::string historico;
    std::int64_t contaDeb = 0;
    std::int64_t contaCred = 0;
    fw::Decimal valor;
    // 0 the net value's line, 1 the fee's.
    int origem = 0;
    std::string id;
};

struct TotaisCartaoEquals {
    fw::Decimal bruto;
    fw::Decimal taxa;
    fw::Decimal liquido;
};

struct ResultadoGeracaoEquals {
    int geradas = 0;
    // One line per card row refused, naming it and why.
    std::vector<std::string> erros;
};

class ConferenciaEquals {
public:
    explicit ConferenciaEquals(fw::Sessao& sessao);

    // Reads both sides and their totals.
    void Carregar(const TConferenciaDadosEqualsParams& params);
    const TConferenciaDadosEqualsParams& Params() const { return params_; }
    const std::vector<LinhaCartaoEquals>& Linhas() const { return linhas_; }
    const std::vector<LctoCartaoEquals>& Lctos() const { return lctos_; }
    const TotaisCartaoEquals& TotaisCartao() const { return totaisCartao_; }
    // The entries' gross (net and fee lines), fee and net.
    const TotaisCartaoEquals& TotaisContabeis() const { return totaisContabeis_; }

    // Makes the entries of the card rows given (positions in Linhas()), one transaction for all, the rows in
    // chunks of one savepoint each (their entries on the stored balances' bulk path); a chunk that fails is
    // written again row by row, a savepoint each: a card row refused leaves nothing of its own and the others
    // go on. Rows already reconciled are passed over.
    ResultadoGeracaoEquals Gerar(const std::vector<std::size_t>& linhas);
    // Deletes the entries given (positions in Lctos()) through the entry delete service, with their relation
    // rows, and opens their card rows again, all in one transaction. Answers how many entries went.
    std::int64_t Excluir(const std::vector<std::size_t>& lctos);

private:
    void CarregarLinhas();
    void CarregarLctos();
    void CarregarTotais();

    fw::Sessao& sessao_;
    TConferenciaDadosEqualsParams params_;
    std::vector<LinhaCartaoEquals> linhas_;
    std::vector<LctoCartaoEquals> lctos_;
    TotaisCartaoEquals totaisCartao_;
    TotaisCartaoEquals totaisContabeis_;
};

// The card row's key text ("V|company|establishment|date|operator|brand|payment form", receipts with their
// category, transaction and sequence, advances "A|company|establishment|date|operator").
std::string IdLinhaCartaoEquals(TipoMovimentoEquals tipo, const LinhaCartaoEquals& linha);

} // namespace vorn
