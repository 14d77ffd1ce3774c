#pragma once
// The Open Finance import of one establishment's month: the token and consent checks, the fetch of the
// period's transactions, the bank account of each account number the service reported (all found before
// anything is stored), then each account's lines stored under that account, one transaction per account,
// and the company's automatic matching. Bank, card and investment imports differ in what they fetch, which
// accounting account of the bank account their lines stand on, and where they store them.

#include "framework/base/Data.h"
#include "reconciliation/open_finance_cards/TransacoesOpenFinance.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TVornOpenFinanceApiRequest;

struct ParametrosImportacaoOpenFinance {
    int empresa = 0;
    int estab = 0;
    fw::Data dataInicial;
    fw::Data dataFinal;
};

// The bank account an account number of the service names, and the accounting account of the kind.
struct ContaImportacaoOpenFinance {
    std::string numero; // as the service wrote it
    std::string nome;
    int empresa = 0;
    int estab = 0;
    std::int64_t contaBancaria = 0;
    std::int64_t contaCtb = 0;
    std::vector<const TnRecordTransacoes*> transacoes;
};

// What one account's lines came to.
struct ContagemImportacaoOpenFinance {
    std::size_t importadas = 0;
    std::size_t existentes = 0;
    std::size_t problemas = 0;
};

class TVornImportacaoBancariaOpenFinanceBase {
public:
    TVornImportacaoBancariaOpenFinanceBase(fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                                           ParametrosImportacaoOpenFinance params);
    virtual ~TVornImportacaoBancariaOpenFinanceBase();

    // The run. Refusals before the fetch are told and leave `ValidacaoOk` false; a link error raises.
    void Executar();
    bool ValidacaoOk() const { return validacaoOk_; }
    // The transactions the service reported for the period.
    std::size_t Lidas() const { return lidas_; }
    const std::vector<ContagemImportacaoOpenFinance>& Contagens() const { return contagens_; }

    // The account number as the bank accounts are matched by: no "-" or "/", "X" as "0", no leading zeros.
    static std::string NormalizarNumeroConta(std::string_view numero);

protected:
    virtual std::string NomeArquivo() const = 0;
    virtual std::string DescricaoMovimento() const = 0;
    // The bank account's column of the kind's accounting account.
    virtual const char* FieldContaCTB() const = 0;
    // 0 bank, 1 card, 2 investment.
    virtual int GetOrigem() const = 0;
    // The period fetched and stored: the days given for the bank, whole months for the others.
    virtual fw::Data InicioPeriodo() const { return params_.dataInicial; }
    virtual fw::Data FimPeriodo() const { return params_.dataFinal; }
    // Fetches into `transacoes`; false when the answer was not whole (told).
    virtual bool ExecutarImportacao(TVornOpenFinanceApiRequest& api,
                                    DicTransacoesOpenFinance& transacoes) = 0;
    // Raises the kind's link error for an account without its accounting account.
    [[noreturn]] virtual void LinkConfiguracaoConta(const ContaImportacaoOpenFinance& conta,
                                                    const TnRecordTransacoes& exemplo) = 0;
    // Stores one account's lines in one transaction.
    virtual ContagemImportacaoOpenFinance ProcessarImportacao(const ContaImportacaoOpenFinance& conta) = 0;

    fw::Sessao& GetSessao() { return sessao_; }
    fw::TnControleMensagem& Mensagens() { return mensagens_; }
    const ParametrosImportacaoOpenFinance& Params() const { return params_; }
    std::string InscricaoFederalEstab();
    std::string DescricaoEmpresa();
    // The run's nodes in the message tree: the import, the company, this kind's file.
    void CriarNosMensagem();
    // Matching of the account's open lines of the period, as the company's settings say.
    void ConciliarOuGerarLancamentos(const ContaImportacaoOpenFinance& conta);

private:
    bool ValidarExecucao(std::optional<TVornOpenFinanceApiRequest>& api);
    bool ValidarDataConsentimento();
    bool ValidarMesCompetencia();
    std::vector<ContaImportacaoOpenFinance> ValidarContaBancaria(const DicTransacoesOpenFinance& transacoes);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    ParametrosImportacaoOpenFinance params_;
    bool validacaoOk_ = false;
    std::size_t lidas_ = 0;
    std::vector<ContagemImportacaoOpenFinance> contagens_;
};

} // namespace vorn
