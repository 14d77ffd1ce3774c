#pragma once
// The previous-chart (I157) rows of a company's accounts for one competence month: the accounts with their
// opening balance (from the balance engine), the stored rows, the proposals matched by description against
// the chart of an older ECD file with its I155 balances, the adjustments after each edit (net-balance rule),
// the save that replaces the rows it loaded, and the configuration file that keeps the rows of a screen.
// The maintenance process, the browser and the tests all come through here.

#include "core/sped_ecd/nUtilImportacaoArquivoSpedContabil_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn::ecd {

struct ParametrosI157 {
    int empresa = 0;
    int estab = 0;
    // Any day of the competence month; a null date takes the fiscal-year start.
    fw::Data competencia;
    // 1 "Arquivo ECD", 2 "Manual".
    int tipoProcessamento = 1;
    // 1 initial balance of I155, 2 final balance of I155.
    int sugerirValores = 1;
    // The ECD file (or its zip) to read; already resolved inside the data folder. Empty: none.
    std::filesystem::path arquivo;
};

struct ContaI157 {
    std::int64_t conta = 0;
    bool sintetica = false;
    std::string classificacao;
    std::string descricao;
    int natureza = 1;
    fw::Decimal saldo;
    bool temAlteracao = false;
};

struct LinhaI157 {
    std::int64_t conta = 0;
    int sequencia = 0;
    std::string classifAnterior, contaAnterior, descrAnterior;
    std::optional<int> natureza;
    std::optional<fw::Decimal> valor;
    std::optional<std::string> novaClassif, novaConta, novaDescr;
    std::optional<int> novaNatureza;
    std::optional<fw::Decimal> novoValor;
    bool temAlteracao = false;
};

// Nets rows in their order: a running nature and amount, a row of the other nature larger than the amount
// turning the nature. Each row's new nature and value win over its stored ones.
struct SaldoLiquidoI157 {
    int natureza = 0;
    fw::Decimal valor;
};
SaldoLiquidoI157 CalcularSaldoLiquidoI157(std::span<const LinhaI157* const> linhas);
bool SaldoConfereI157(const SaldoLiquidoI157& liquido, const ContaI157& conta);

// "10 e 20", "10, 20 e 30".
std::string ListaComEI157(const std::vector<std::string>& itens);

class PlanoAnteriorI157 {
public:
    PlanoAnteriorI157(fw::Sessao& sessao, fw::TnControleMensagem& mensagens);

    // Refuses a competence before the fiscal-year start, and option 2 at another competence; fills a null
    // competence with the fiscal-year start. Raises EnParam on the item.
    void Validar(ParametrosI157& p);
    // Loads the accounts and the stored rows of the competence, reads the file when one applies and proposes.
    void Carregar(const ParametrosI157& p);
    // Carregar's loading without its proposals: the accounts, the stored rows and the file. False when the
    // file was refused (nothing to propose).
    bool CarregarSemSugestoes(const ParametrosI157& p);
    // Carregar's matching step: proposals by description from the file read, for the accounts with a balance.
    void SugerirContasAnteriores();

    // After the user posted `linhas()[i]` (new or edited): checks the required values, marks it changed
    // and, with the file, drops the zero proposals of the same file account and completes the account.
    void PostarLinha(std::size_t i);
    // The values a row must have before it is posted, for the processing type: "Campo Obrigatório" on the
    // first missing one.
    void ValidarLinha(const LinhaI157& l) const;
    // A new row under `conta`, not posted yet.
    LinhaI157 NovaLinha(std::int64_t conta) const;
    void ExcluirLinha(std::size_t i);

    // Replaces, in one transaction, the rows it loaded with the rows on screen; nothing without a change.
    void Gravar();
    // The rows of one account in the competence set, and of a whole month, deleted at once.
    void ExcluirConta(std::int64_t conta);
    static void ExcluirPeriodo(fw::Sessao& sessao, int empresa, int estab, fw::Data dia);

    // The file's accounts into the user's rows of the working table (AJUSTARAPELIDOPLANOESPECTMP), which
    // the browser's lookup reads; replaced as a whole in one transaction.
    void GravarTabelaTemporaria(std::int64_t usuario);
    static void LimparTabelaTemporaria(fw::Sessao& sessao, int empresa, int estab, std::int64_t usuario);

    void SalvarConfiguracao(const std::filesystem::path& arquivo);
    // Brings back the rows marked changed in the file; a file of another shape is refused with its reason.
    void AbrirConfiguracao(const std::filesystem::path& arquivo);

    std::vector<ContaI157>& Contas() { return contas_; }
    std::vector<LinhaI157>& Linhas() { return linhas_; }
    const ParametrosI157& Parametros() const { return p_; }
    bool TeveAlteracao() const { return teveAlteracao_; }
    void SetTeveAlteracao(bool v) { teveAlteracao_ = v; }
    bool PorPeriodo() const { return porPeriodo_; }
    // The date rows of this competence are stored with.
    fw::Data DataGravacao() const;
    fw::TnClientDataSet& ContasArquivo() { return *arquivo_; }
    TnRegexCdsHandler& Handler() { return handler_; }
    // The 15 fields of the detail grid and of the configuration file.
    static void CamposDetalhe(fw::TnClientDataSet& ds);

private:
    // The run reads the ECD file: asked for, or processing type 1.
    bool LeArquivo() const { return p_.tipoProcessamento == 1 || !p_.arquivo.empty(); }
    void CarregarInicioExercicio();
    void CarregarContasEAnteriores();
    void CarregarContasArquivo();
    void ValidarPeriodoI150(fw::Data inicio, fw::Data fim);
    void VerificarContasAnterioresRepetidas();
    void AvisarDiferencaSaldo(const ContaI157& conta);
    void RemoverSugestoesSemSaldo(std::size_t i);
    void CompletarSaldoConta(std::int64_t conta);
    ContaI157* AcharConta(std::int64_t conta);
    std::vector<const LinhaI157*> LinhasDaConta(std::int64_t conta) const;
    // Every row, by account then number, rows of one number in their order.
    std::vector<const LinhaI157*> LinhasPorConta() const;

    fw::Sessao& sessao_;
    fw::TnControleMensagem& msg_;
    ParametrosI157 p_;
    fw::Data inicioExercicio_, dataSaldoInicial_, dataSaldoFinal_;
    bool porPeriodo_ = false;
    bool teveAlteracao_ = false;
    bool avisouDiferenca_ = false;
    std::vector<ContaI157> contas_;
    std::vector<LinhaI157> linhas_;
    // The stored rows the screen loaded, by account: the save replaces these and no others.
    std::map<std::int64_t, std::set<int>> carregadas_;
    std::unique_ptr<fw::TnClientDataSet> arquivo_;
    TnRegexCdsHandler handler_;
    struct PeriodoI150 {
        fw::Data inicio, fim;
    };
    PeriodoI150 regI150_;
    std::map<std::string, PeriodoI150> saldoI150_;
    std::map<std::string, fw::Decimal> saldoI155_;
    bool temReg150CompetAnteriorDataExercicio_ = false;
};

} // namespace vorn::ecd
