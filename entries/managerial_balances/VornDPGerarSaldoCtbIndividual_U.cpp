/*
 * Computes the accounting balances of one company over a period and leaves them as rows of
 * nClientDataSet. A run loads the parameters, picks a balance source, reads the chart, the earlier
 * balances and the movement, and fills a grid of cells by account, establishment and date group.
 * The stages then work on that grid in a fixed order: movement, running balances, the
 * establishment 0 sum, optional conversion to reais, synthetic and calculated totals, and the copy
 * to the dataset. Later stages read what earlier ones wrote, so they cannot be swapped.
 */
#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"

#include "entries/managerial_balances/VornRepositorioSaldoCtbMoedaFuncional_U.h"
#include "entries/managerial_balances/VornRepositorioSaldoCtbMoeda_U.h"
#include "entries/managerial_balances/VornRepositorioSaldoCtb_U.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace vorn {

namespace {

using fw::Data;
using fw::Decimal;
using fw::TipoItemParam;

// CarregarParametros reads these items by alias and TransferirParaResultado finds the result
// fields by name, so a renamed alias or field has to change there too. The padrao and reset values
// are independent and may differ: pConsiderarFiltroLctoCtb has 1 as padrao but 0 as reset.
const fw::DeclaracaoProcesso kDeclaracao{
    .caption = "Gerar Saldos Contábeis - Individual",
    .itens =
        {
            fw::ItemTipoSaldoCtbSaldo(),
            {.alias = "pCodigoEmpresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOEMPRESA",
             .reset = ""},
            {.alias = "pCodigoEstab",
             .hint = "Informe o filtro de inclusão das filiais",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .reset = ""},
            {.alias = "pContaCtb",
             .hint = "Informe o filtro de inclusão de contas; quando a conta é sintética, são incluídas suas "
                     "subordinadas",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CONTACTB",
             .reset = ""},
            {.alias = "pClassifConta",
             .caption = "Classificação",
             .hint = "Informe o filtro de inclusão pela classificação",
             .tipo = TipoItemParam::Texto,
             .reset = ""},
            fw::ItemDataInicialSaldo(),
            fw::ItemDataFinalSaldo(),
            fw::ItemMoedaSaldo(),
            {.alias = "pCodigoHistCtb",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOHISTCTB",
             .reset = ""},
            fw::ItemFiltroOrigemLctoSaldo(),
            {.alias = "pRelacionarEstab",
             .caption = "Relacionar Filiais",
             .hint = "Informe se os valores serão agrupados por estabelecimento",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            fw::ItemTipoAgruparDataSaldo("Nenhuma=0;Diária=1;Mensal=2"),
            fw::ItemTotalizarSinteticaSaldo(),
            {.alias = "pConsiderarFiltroLctoCtb",
             .caption = "Considerar Filtro Lançamentos Contábeis",
             .hint = "Informe se deve ser considerado o filtro dos lançamentos contábeis",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "0",
             .requerido = true},
            {.alias = "pConsiderarEntraBalanco",
             .caption = "Considerar Entra no Balanço",
             .hint = "Informe se deve ser considerado o campo entra no balanço do plano contábil",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pListarContasMovimentoZero",
             .caption = "Listar Contas Movimento Zero",
             .hint = "Informe se deve ser listado as contas com movimentação igual a zero",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1",
             .requerido = true},
            {.alias = "pSomenteLinhasComValor",
             .caption = "Somente Linhas com Valor",
             .hint = "Informe se devem ser geradas apenas as linhas com algum valor diferente de zero",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
            // What the run found, for its callers: never typed.
            {.alias = "pUsouValorCotacaoInvalida",
             .caption = "Usou Valor Cotação Inválida",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .visivel = false,
             .salvar = false},
            {.alias = "pImplSaldoMoedaInvalida",
             .caption = "Implantação de Saldo em Moeda Inválida",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .visivel = false,
             .salvar = false},
            {.alias = "pPercentualCotas", .tipo = TipoItemParam::Numero, .reset = "", .visivel = false},
            fw::ItemIdiomaSaldo(),
            {.alias = "pIgnorarSaldoAnt",
             .caption = "Ignorar Saldo Anterior",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .visivel = false},
            // A caller that reads only the period's movement skips the balances before it.
            {.alias = "pSemSaldoAnterior",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .visivel = false,
             .salvar = false},
            {.alias = "pUtilizarLookupNaDescricao",
             .caption = "Utilizar Consulta na Descrição",
             .hint = "Reduz a utilização de memória; não permite ordenar pela descrição",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0"},
            {.alias = "pValidarPeriodoIFRS",
             .caption = "Validar Período IFRS",
             .hint = "Informe se deve aplicar a validação do período do IFRS",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1"},
            {.alias = "pListarSinteticasSemAnaliticas",
             .caption = "Listar Contas Sintéticas Sem Analíticas",
             .hint = "Informe se deseja listar as contas sintéticas que não possuem analíticas vinculadas",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1"},
            {.alias = "pGerarMoedaFuncionalEmReais",
             .caption = "Gerar Moeda Funcional em Reais",
             .hint = "Informe se deseja gerar o saldo da moeda funcional convertendo para reais aplicando a "
                     "cotação com base na data final",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
            {.alias = "pFiltrarContaCtb",
             .caption = "Filtrar Contas Contábeis",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1"},
            {.alias = "pContraPartidaCtbCre",
             .caption = "Contrapartida a Crédito",
             .tipo = TipoItemParam::Texto},
            {.alias = "pContraPartidaCtbDeb",
             .caption = "Contrapartida a Débito",
             .tipo = TipoItemParam::Texto},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "CLASSIFCONTA",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "TIPOCONTA",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Tipo",
                .dicionario = "DICTIPOCONTA"},
               {.nome = "DESCRCONTA", .tipo = fw::TipoCampo::String, .tamanho = 50, .caption = "Descrição"},
               {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Smallint, .caption = "Estabelecimento"},
               {.nome = "DATASALDO", .tipo = fw::TipoCampo::Date, .caption = "Data do Saldo"},
               fw::CampoValorResultado("SALDOANTERIOR", "Saldo Anterior"),
               fw::CampoValorResultado("DEBITO", "Débito"),
               fw::CampoValorResultado("CREDITO", "Crédito"),
               fw::CampoValorResultado("MOVIMENTO", "Movimento"),
               fw::CampoValorResultado("SALDOATUAL", "Saldo Atual"),
               {.nome = "SEMSALDOMOV", .tipo = fw::TipoCampo::Integer, .caption = "Sem Saldo e Movimento"},
               {.nome = "SINTFILIAL", .tipo = fw::TipoCampo::Integer, .caption = "Sintética por Filial"},
               {.nome = "TIPOCONTACALC", .tipo = fw::TipoCampo::Integer, .caption = "Tipo Cálculo"},
               {.nome = "APELIDOCONTA",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Apelido"}}}},
    .menus = {{.categoria = "Processos", .caption = "Gerar Saldos Contábeis - Individual"}},
};

// Items LimparParamsINI leaves as they are.
constexpr std::array kMantidosNaLimpeza{
    "pUsouValorCotacaoInvalida",  "pImplSaldoMoedaInvalida", "pCodigoIdioma",
    "pUtilizarLookupNaDescricao", "pFiltrarContaCtb",        "pContraPartidaCtbCre",
    "pContraPartidaCtbDeb"};

constexpr int kPassosReport = 8;
// These two are compared with TIPOCONTA. The query in RemoverContasSinteticasSemAnaliticas writes
// the same 1 and 2 as literals, so both places must stay in step.
constexpr int kTipoSintetica = 1;
constexpr int kTipoAnalitica = 2;
// Compared with TIPOCONTACALC, not with TIPOCONTA: it shares the value 2 with kTipoAnalitica but
// belongs to another field, so the two constants are not interchangeable.
constexpr int kTipoContaCalculada = 2;

// The five amounts of a row, in the order of the result.
enum Valor { kSaldoAnterior, kDebito, kCredito, kMovimento, kSaldoAtual, kQtdValores };

// One account, establishment and date group. Debit and credit are plain totals, while the balances
// and the movement are signed by the account's nature, so a positive amount lies on the account's
// natural side. The two integers reach the result as 0 or 1 flags.
struct Celula {
    std::array<Decimal, kQtdValores> v{};
    int semSaldoMov = 0;
    int sintFilial = 0;
};

// An account of the selected chart. Its position in contas_ is its identity for the whole run,
// because the cell blocks are addressed by that position; entries are therefore flagged as removed
// and never erased.
struct Conta {
    std::int64_t conta = 0;
    int tipo = 0;
    std::string classif;
    std::string descr;
    int tipoCalc = 0;
    int tipoCotacao = 0;
    std::string apelido;
    bool removida = false;
};

// Orders by account first and establishment second. Brace-built keys must follow that order; the
// map of opening balances in CriarSaldoAnteriorMoeda uses a different one, with the establishment
// first.
struct ChaveContaEstab {
    std::int64_t conta;
    int estab;
    bool operator<(const ChaveContaEstab& o) const {
        return std::tie(conta, estab) < std::tie(o.conta, o.estab);
    }
};

// Debit and credit totals kept apart, before the account's nature decides which one is subtracted
// from the other.
struct DebCred {
    Decimal deb;
    Decimal cred;
};

// A null amount counts as zero, so an empty sum coming from a query adds nothing.
Decimal ValorOuZeroDPGerarSaldoCtbIndividual(const fw::TnField& f) {
    return f.IsNull() ? Decimal{} : f.AsDecimal();
}

// Only the integer 1 means yes; any other value is read as no.
bool Sim(const fw::TnpqParamItem& item) {
    return item.GetAsInteger() == 1;
}

// One run: everything it reads and builds lives here and dies with it.
class Execucao {
public:
    // The process and the result dataset are held by reference and must outlive the run. Members
    // are initialised in declaration order, so con_ has to stay declared before cotacao_, which is
    // built from it.
    Execucao(TVornDPGerarSaldoCtbIndividual& processo, fw::TnClientDataSet& resultado)
        : processo_(processo), resultado_(resultado), con_(processo.GetSessao().GetConexao()),
          cotacao_(con_) {}

    void Executar();

private:
    void CarregarParametros();
    bool ParametrosObrigatoriosInconsistentes() const;
    void CarregarRepositorioSaldo();
    bool TemFilialComOpcaoMoedaFuncional() const;
    void ValidarPeriodoIFRS() const;
    bool AtualizarProcessoVisual();
    void PrepararCursorPlanoEspec();
    void PrepararListaEstab(const std::map<ChaveContaEstab, DebCred>& anterior,
                            fw::TnClientDataSet& movimento);
    void PrepararGrupos();
    std::map<ChaveContaEstab, DebCred> PrepararSaldoAnterior();
    std::map<ChaveContaEstab, DebCred> CriarSaldoAnteriorMoeda();
    void TotalizarMovimentoContaCtb(fw::TnClientDataSet& movimento);
    void TotalizarSaldoAnteriorContaCtb(const std::map<ChaveContaEstab, DebCred>& anterior);
    void TotalizarFilialZero();
    void ConverterSaldoMoedaFuncionalParaReais();
    void TotalizarContasSinteticas();
    void TotalizarContasCalculadas();
    void RemoverContasSinteticasSemAnaliticas();
    void TransferirParaResultado();

    int NaturezaConta(const Conta& c) const;
    Decimal ConverterValorEmMoeda(const Decimal& valor, Data data);
    Decimal AplicarCota(const Decimal& valor) const;
    bool AvaliarMovimentoZero(const Celula& c) const;
    int ContaTemMovimentoZero(const Celula& c) const;
    std::size_t Grupo(Data data) const;
    Data DataDoGrupo(std::size_t g) const;
    // Where the cells of an (account, establishment) pair start in celulas_, or kSemCelulas.
    std::size_t Bloco(std::size_t conta, std::size_t estab) const {
        return blocoDoPar_[conta * estabs_.size() + estab];
    }
    bool TemCelulas(std::size_t conta) const;
    std::size_t GarantirBloco(std::size_t conta, std::size_t estab);
    Celula& Cel(std::size_t bloco, std::size_t grupo) { return celulas_[bloco + grupo]; }
    std::size_t IndiceEstab(int estab) const { return indiceEstab_.at(estab); }

    TVornDPGerarSaldoCtbIndividual& processo_;
    fw::TnClientDataSet& resultado_;
    fw::Conexao& con_;
    fw::ControleCotacao cotacao_;
    // Rates already read in this run, by date. They belong to p_.CodigoMoeda alone, which does not
    // change during a run, so the date is enough as a key.
    std::map<Data, Decimal> taxas_;

    TnParansSaldoCtb p_;
    bool listarMovimentoZero_ = true;
    // Switches the grid to sparse storage: pairs get cells only when data or a total needs them,
    // and rows whose five amounts are all zero are left out of the result.
    bool somenteComValor_ = false;
    bool validarPeriodoIFRS_ = true;
    bool listarSinteticasSemAnaliticas_ = true;
    bool gerarMoedaFuncionalEmReais_ = false;
    bool filtrarContaCtb_ = true;
    // Not the same as semSaldoAnterior_. Here the earlier balance is still read and shown in
    // SALDOANTERIOR but is not added to SALDOATUAL; with semSaldoAnterior_ it is not read at all
    // and the run starts from zero.
    bool ignorarSaldoAnterior_ = false;
    bool semSaldoAnterior_ = false;
    Decimal percentualCota_;
    // The amounts that decide whether a row counts as having no movement. A caller may supply the
    // list; otherwise Executar fills in a default before any row is judged.
    std::vector<std::string> camposMovZero_;
    std::shared_ptr<TnReferReport> report_;
    int itemAtual_ = 0;

    std::unique_ptr<TVornRepositorioSaldoCtbBase> repositorio_;
    // Must agree with the object in repositorio_: CriarSaldoAnteriorMoeda casts the repository to
    // the currency class without a check, relying on this value. CarregarRepositorioSaldo sets
    // both together.
    enum class TipoRepositorio {
        Nacional,
        Moeda,
        MoedaFuncional
    } tipoRepositorio_ = TipoRepositorio::Nacional;
    fw::TCfgPlanoEspec cfgPlano_;

    // The indices below turn account and establishment codes into positions. Both lists must be
    // final before PrepararGrupos, since a pair's slot is its account position times the number of
    // establishments plus the establishment position.
    std::vector<Conta> contas_;
    std::unordered_map<std::int64_t, std::size_t> indiceConta_;
    std::vector<int> estabs_;
    std::unordered_map<int, std::size_t> indiceEstab_;
    std::size_t grupos_ = 1;
    static constexpr std::size_t kSemCelulas = static_cast<std::size_t>(-1);
    // Every pair has cells, unless only rows with values were asked: then only the pairs that get data.
    std::vector<std::size_t> blocoDoPar_;
    // The cells of a pair are contiguous, one for each date group, so a block start plus a group
    // number finds a cell. The vector can grow while the run proceeds; keep block starts across a
    // GarantirBloco call, not references.
    std::vector<Celula> celulas_;
    // Turned on once the running balances are worked out. From then on a newly created block must
    // carry the flag that TotalizarSaldoAnteriorContaCtb would have given it.
    bool saldosCalculados_ = false;
};

// In the full grid this is true for every account; in sparse mode it lets the totalling stages
// pass over accounts that have received no data.
bool Execucao::TemCelulas(std::size_t conta) const {
    for (std::size_t e = 0; e < estabs_.size(); ++e)
        if (Bloco(conta, e) != kSemCelulas) return true;
    return false;
}

// Returns the block of a pair, appending one cell per date group when it has none. Appending may
// move celulas_ in memory, so any reference obtained from Cel before the call can become invalid;
// callers fetch their references afterwards.
std::size_t Execucao::GarantirBloco(std::size_t conta, std::size_t estab) {
    auto& bloco = blocoDoPar_[conta * estabs_.size() + estab];
    if (bloco == kSemCelulas) {
        bloco = celulas_.size();
        // A pair that appears after the balances were worked out is the zero row the full grid would hold.
        Celula vazia;
        if (saldosCalculados_) vazia.semSaldoMov = ContaTemMovimentoZero(vazia);
        celulas_.resize(celulas_.size() + grupos_, vazia);
    }
    return bloco;
}

void Execucao::CarregarParametros() {
    auto& pr = processo_;
    // Starts from a blank record, so nothing computed in p_, such as the account inclusion list or
    // the opening date, survives from earlier values.
    p_ = {};
    const int tipo = pr.Param("pTipoSaldoCtb").GetAsInteger();
    // The number is checked before the cast, since casting an unknown value would give an
    // enumerator that no later branch handles. The grouping type below is treated the same way.
    if (tipo != 0 && tipo != 1) throw fw::EnParam("pTipoSaldoCtb", "Tipo de saldo contábil inválido");
    p_.TipoSaldoCtb = static_cast<TnTipoSaldoCtb>(tipo);
    p_.CodigoEmpresa = pr.Param("pCodigoEmpresa").GetAsInteger();
    p_.CodigoEstab = fw::Trim(pr.Param("pCodigoEstab").GetAsString());
    p_.ContaCtb = fw::Trim(pr.Param("pContaCtb").GetAsString());
    p_.ClassifConta = fw::Trim(pr.Param("pClassifConta").GetAsString());
    p_.DataInicial = pr.Param("pDataInicial").GetAsDate();
    p_.DataFinal = pr.Param("pDataFinal").GetAsDate();
    p_.CodigoMoeda = pr.Param("pCodigoMoeda").GetAsInteger();
    p_.CodigoHistCtb = fw::Trim(pr.Param("pCodigoHistCtb").GetAsString());
    p_.FiltroLctoAtivo = fw::Trim(pr.Param("pFiltroOrigemLcto").GetAsString());
    p_.RelacionarFilial = Sim(pr.Param("pRelacionarEstab"));
    const int agrupar = pr.Param("pTipoAgruparData").GetAsInteger();
    if (agrupar < 0 || agrupar > 2) throw fw::EnParam("pTipoAgruparData", "Tipo de agrupamento inválido");
    p_.TipoAgrupamento = static_cast<TTipoAgrupamento>(agrupar);
    p_.TotalizarSintetica = Sim(pr.Param("pTotalizarSintetica"));
    p_.ConsiderarFiltroLctoCtb = Sim(pr.Param("pConsiderarFiltroLctoCtb"));
    // The user's stored entry filter applies only when the run asks for it and no explicit origin
    // filter was typed: a typed filter takes precedence over the stored one.
    if (p_.ConsiderarFiltroLctoCtb && p_.FiltroLctoAtivo.empty() && fw::FiltroLctoCtbAtivo(pr.GetSessao()))
        p_.FiltroLctoCtbUsuario = fw::CarregarFiltroLctoCtbAtivo(pr.GetSessao());
    p_.ConsiderarEntraBalanco = Sim(pr.Param("pConsiderarEntraBalanco"));
    p_.CodigoIdioma = pr.Param("pCodigoIdioma").GetAsInteger();
    p_.ContraPartidaCtbCre = pr.Param("pContraPartidaCtbCre").GetAsInteger() == 1;
    p_.ContraPartidaCtbDeb = pr.Param("pContraPartidaCtbDeb").GetAsInteger() == 1;
    listarMovimentoZero_ = Sim(pr.Param("pListarContasMovimentoZero"));
    somenteComValor_ = Sim(pr.Param("pSomenteLinhasComValor"));
    validarPeriodoIFRS_ = Sim(pr.Param("pValidarPeriodoIFRS"));
    listarSinteticasSemAnaliticas_ = Sim(pr.Param("pListarSinteticasSemAnaliticas"));
    gerarMoedaFuncionalEmReais_ = Sim(pr.Param("pGerarMoedaFuncionalEmReais"));
    filtrarContaCtb_ = Sim(pr.Param("pFiltrarContaCtb"));
    ignorarSaldoAnterior_ = Sim(pr.Param("pIgnorarSaldoAnt"));
    semSaldoAnterior_ = Sim(pr.Param("pSemSaldoAnterior"));
    percentualCota_ = pr.Param("pPercentualCotas").GetAsDecimal();

    // The field list serves this run only; the report stays with the process until the caller drops it.
    if (pr.TemObjeto(kObjCamposAvaliaMovimentoZero)) {
        camposMovZero_ = pr.GetObjeto<TnCamposAvaliaMovimentoZero>(kObjCamposAvaliaMovimentoZero);
        pr.RemoverObjeto(kObjCamposAvaliaMovimentoZero);
    }
    if (pr.TemObjeto(kObjReferReport))
        report_ = std::make_shared<TnReferReport>(pr.GetObjeto<TnReferReport>(kObjReferReport));
}

// True when the run cannot start: no company, a missing date, or a start after the end. Executar
// answers it by returning with an empty result and no error. A one-day period, with both dates
// equal, is accepted.
bool Execucao::ParametrosObrigatoriosInconsistentes() const {
    return p_.CodigoEmpresa == 0 || p_.DataInicial.IsNull() || p_.DataFinal.IsNull() ||
           p_.DataInicial > p_.DataFinal;
}

bool Execucao::TemFilialComOpcaoMoedaFuncional() const {
    return fw::TnUtilOpcaoMoedaFuncional(con_).TemFilialComOpcaoValida(
        p_.CodigoEmpresa, p_.CodigoMoeda, p_.CodigoEstab, p_.DataInicial, p_.DataFinal);
}

// A period may not straddle the company's adoption of IFRS; adopting on its first day is fine.
void Execucao::ValidarPeriodoIFRS() const {
    if (!validarPeriodoIFRS_) return;
    fw::TnUtilOpcaoIFRS ifrs(con_);
    ifrs.SetCodigoEmpresa(p_.CodigoEmpresa);
    if (!ifrs.GetEhOptanteIFRS()) return;
    const auto adocao = ifrs.GetDATAOPCAO();
    // For a period from 1 January to 31 December, adoption on 1 July is refused. Adoption on 1
    // January, before it, or after 31 December passes, because then the whole period lies on one
    // side of the change.
    if (adocao > p_.DataInicial && adocao <= p_.DataFinal)
        throw fw::ENError(fmt::format("Períodos Inválidos: Não é possível calcular o saldo pois a adoção do "
                                      "IFRS({}) foi feita entre os períodos Inicial e Final informados.",
                                      adocao.ToString()));
}

// Chooses the source of balances. Currency 0 means the national books. For another currency, a
// selected establishment with a valid functional-currency option in the period leads to the
// functional repository; otherwise the currency repository is used, and it is the only one whose
// amounts ConverterValorEmMoeda converts.
void Execucao::CarregarRepositorioSaldo() {
    if (p_.CodigoMoeda == 0) {
        tipoRepositorio_ = TipoRepositorio::Nacional;
        repositorio_ = std::make_unique<TVornRepositorioSaldoCtb>(con_);
    } else if (TemFilialComOpcaoMoedaFuncional()) {
        tipoRepositorio_ = TipoRepositorio::MoedaFuncional;
        repositorio_ = std::make_unique<TVornRepositorioSaldoCtbMoedaFuncional>(con_);
    } else {
        tipoRepositorio_ = TipoRepositorio::Moeda;
        repositorio_ = std::make_unique<TVornRepositorioSaldoCtbMoeda>(con_);
    }
}

// Advances the step and calls the report, if there is one; a true answer from it cancels the
// process. The cancelled state is returned even without a report, so a cancellation made elsewhere
// also stops the run at the next checkpoint.
bool Execucao::AtualizarProcessoVisual() {
    ++itemAtual_;
    if (report_ && *report_ && (*report_)(itemAtual_, kPassosReport)) processo_.Cancelar();
    return processo_.Cancelado();
}

// Loads the selected accounts into contas_ and indexes them by code. It needs the repository to
// exist and must run before the balance queries, because it may narrow p_ for them.
void Execucao::PrepararCursorPlanoEspec() {
    auto plano = repositorio_->CriarPlanoEspec(p_);
    // CriarPlanoEspec receives p_ and this flag is read only after that call, so the test cannot
    // be moved above it.
    if (p_.PossuiContaCalculada) throw fw::ENError("O filtro informado possui contas calculadas, verifique!");
    p_.ContaCtbInclusion.clear();
    const bool filtrado = !p_.ContaCtb.empty() || !p_.ClassifConta.empty();
    // When a filter leaves fewer than five accounts, their codes are written out for the later
    // queries. Accounts 101 and 205 give "101;205". With five accounts or more, or with
    // pFiltrarContaCtb off, the list stays empty.
    if (filtrado && plano->RecordCount() < 5 && filtrarContaCtb_) {
        std::string inclusao;
        for (plano->First(); !plano->Eof(); plano->Next())
            inclusao +=
                (inclusao.empty() ? "" : ";") + std::to_string(plano->FieldByName("CONTACTB").AsInt64());
        // An empty chart still reads nothing.
        p_.ContaCtbInclusion = inclusao.empty() ? "0" : inclusao;
    }
    auto& fConta = plano->FieldByName("CONTACTB");
    auto& fTipo = plano->FieldByName("TIPOCONTA");
    auto& fClassif = plano->FieldByName("CLASSIFCONTA");
    auto& fDescr = plano->FieldByName("DESCRCONTA");
    auto& fCalc = plano->FieldByName("TIPOCONTACALC");
    auto& fCotacao = plano->FieldByName("TIPOCOTACAO");
    auto& fApelido = plano->FieldByName("APELIDOCONTA");
    for (plano->First(); !plano->Eof(); plano->Next()) {
        indiceConta_.emplace(fConta.AsInt64(), contas_.size());
        contas_.push_back({.conta = fConta.AsInt64(),
                           .tipo = fTipo.AsInteger(),
                           .classif = fClassif.AsString(),
                           .descr = fDescr.AsString(),
                           .tipoCalc = fCalc.IsNull() ? 0 : fCalc.AsInteger(),
                           .tipoCotacao = fCotacao.IsNull() ? 0 : fCotacao.AsInteger(),
                           .apelido = fApelido.AsString()});
    }
}

// Every filtered establishment plus 0 (the all-establishments rows), or only 0. An establishment that has
// a balance but is missing from the register is kept apart as well.
void Execucao::PrepararListaEstab(const std::map<ChaveContaEstab, DebCred>& anterior,
                                  fw::TnClientDataSet& movimento) {
    // The set removes duplicates and sorts the codes, and it always holds 0, so IndiceEstab(0) is
    // valid in every run.
    std::set<int> lista{0};
    if (p_.RelacionarFilial) {
        const auto rs = con_.ExecuteQuery("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = " +
                                          TVornRepositorioSaldoCtbBase::LitEmpresa(p_) +
                                          TVornRepositorioSaldoCtbBase::GetFiltroEstabInclusion(p_, ""));
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            lista.insert(rs->Valor(i, 0).AsInt());
        // The codes found in the balances and in the movement are added so that IndiceEstab, which
        // throws on an unknown code, finds each establishment that TotalizarMovimentoContaCtb
        // meets.
        for (const auto& [chave, s] : anterior)
            lista.insert(chave.estab);
        if (auto* f = movimento.FindField("CODIGOESTAB"))
            for (movimento.First(); !movimento.Eof(); movimento.Next())
                lista.insert(f->AsInteger());
    }
    estabs_.assign(lista.begin(), lista.end());
    for (std::size_t i = 0; i < estabs_.size(); ++i)
        indiceEstab_[estabs_[i]] = i;
}

// Fixes the number of date groups and lays out the cells. Both ends of the period count: 1 to 31
// January by day gives 31 groups, and 15 November 2023 to 10 February 2024 by month gives 12 + 2 -
// 11 + 1 = 4.
void Execucao::PrepararGrupos() {
    switch (p_.TipoAgrupamento) {
    case TTipoAgrupamento::Nenhum:
        grupos_ = 1;
        break;
    case TTipoAgrupamento::Diario:
        grupos_ = static_cast<std::size_t>(p_.DataFinal.Serial() - p_.DataInicial.Serial() + 1);
        break;
    case TTipoAgrupamento::Mensal:
        grupos_ = static_cast<std::size_t>((p_.DataFinal.Ano() - p_.DataInicial.Ano()) * 12 +
                                           p_.DataFinal.Mes() - p_.DataInicial.Mes() + 1);
        break;
    }
    const std::size_t pares = contas_.size() * estabs_.size();
    // In sparse mode only the table of block starts is allocated and each pair is marked as having
    // no cells; GarantirBloco creates them on demand.
    if (somenteComValor_) {
        blocoDoPar_.assign(pares, kSemCelulas);
        return;
    }
    blocoDoPar_.resize(pares);
    // In the full grid the blocks follow one another in pair order. With 4 groups, pair 3 starts
    // at cell 12 and ends at cell 15.
    for (std::size_t i = 0; i < pares; ++i)
        blocoDoPar_[i] = i * grupos_;
    celulas_.assign(pares * grupos_, Celula{});
}

// Position of a date within the period. The date must lie inside it: an earlier one would wrap to
// a huge unsigned index, and Cel does not check bounds. By month from November 2023, a date in
// February 2024 gives 12 + 2 - 11 = 3, the last of four groups.
std::size_t Execucao::Grupo(Data data) const {
    switch (p_.TipoAgrupamento) {
    case TTipoAgrupamento::Diario:
        return static_cast<std::size_t>(data.Serial() - p_.DataInicial.Serial());
    case TTipoAgrupamento::Mensal:
        return static_cast<std::size_t>((data.Ano() - p_.DataInicial.Ano()) * 12 + data.Mes() -
                                        p_.DataInicial.Mes());
    case TTipoAgrupamento::Nenhum:
        break;
    }
    return 0;
}

// The date a group's rows carry: the day, the first of the month, or DataFinal without grouping.
Data Execucao::DataDoGrupo(std::size_t g) const {
    switch (p_.TipoAgrupamento) {
    case TTipoAgrupamento::Diario:
        return p_.DataInicial.AddDias(static_cast<int>(g));
    case TTipoAgrupamento::Mensal:
        return p_.DataInicial.PrimeiroDiaMes().IncMonth(static_cast<int>(g));
    case TTipoAgrupamento::Nenhum:
        break;
    }
    return p_.DataFinal;
}

// The sign rule of an account, taken from the group at the head of its classification: 1 for
// debit, -1 for credit, and 0 when the group has no configured nature. With 0 the account's
// balances and movement come out as zero, while its debit and credit remain.
int Execucao::NaturezaConta(const Conta& c) const {
    const int grupo = fw::NumeroGrupo(c.classif);
    if (grupo == 0)
        throw fw::ENError(
            fmt::format("Conta contábil código {} possui uma classificação inválida!", c.conta));
    return cfgPlano_.NaturezaGrupo(grupo).value_or(0);
}

// The rate is read once per date (a run converts every day of every account); the value converts as
// ConverterValorEmMoeda does from reais.
Decimal Execucao::ConverterValorEmMoeda(const Decimal& valor, Data data) {
    if (tipoRepositorio_ != TipoRepositorio::Moeda) return valor;
    Decimal convertido;
    if (p_.CodigoMoeda == fw::kMoedaNacional) {
        convertido = cotacao_.ConverterValorEmMoeda(valor, fw::kMoedaNacional, p_.CodigoMoeda, data);
    } else {
        auto taxa = taxas_.find(data);
        if (taxa == taxas_.end())
            taxa = taxas_.emplace(data, cotacao_.DadosCotacao(p_.CodigoMoeda, data)).first;
        if (!taxa->second.IsZero()) convertido = valor.Divide(taxa->second, 2);
    }
    // The rate service keeps its flag once raised: the run reports whether any conversion lacked a rate.
    processo_.Param("pUsouValorCotacaoInvalida").SetValue(cotacao_.CotacaoInvalida() ? "1" : "0");
    return convertido;
}

// Reduces an amount to the given percentage: 200 with a quota of 25 becomes 200 * 25 / 100 = 50. A
// quota of zero, which is also what an unset parameter leaves, means no reduction rather than a
// zero result.
Decimal Execucao::AplicarCota(const Decimal& valor) const {
    if (percentualCota_.IsZero()) return valor;
    return fw::RoundValor((valor * percentualCota_).Divide(Decimal(100), 10));
}

// True when all the listed amounts are zero. Names are trimmed and upper-cased before the lookup,
// and an unknown one raises an error when the loop reaches it. Debit 100 and credit 100 still
// count as movement if DEBITO is listed, even though MOVIMENTO is zero.
bool Execucao::AvaliarMovimentoZero(const Celula& c) const {
    static const std::map<std::string, Valor, std::less<>> kCampos{{"SALDOANTERIOR", kSaldoAnterior},
                                                                   {"DEBITO", kDebito},
                                                                   {"CREDITO", kCredito},
                                                                   {"MOVIMENTO", kMovimento},
                                                                   {"SALDOATUAL", kSaldoAtual}};
    for (const auto& nome : camposMovZero_) {
        const auto it = kCampos.find(fw::MaiusculaASCII(fw::Trim(nome)));
        if (it == kCampos.end())
            throw fw::ENError(fmt::format("Campo {} não avalia movimento de saldo contábil", nome));
        if (!c.v[it->second].IsZero()) return false;
    }
    return true;
}

// Gives the SEMSALDOMOV flag. It stays 0 when accounts without movement are wanted. Otherwise 1
// marks the row but does not remove it: TransferirParaResultado still writes it, and the reader of
// the result decides.
int Execucao::ContaTemMovimentoZero(const Celula& c) const {
    if (listarMovimentoZero_) return 0;
    return AvaliarMovimentoZero(c) ? 1 : 0;
}

std::map<ChaveContaEstab, DebCred> Execucao::PrepararSaldoAnterior() {
    if (semSaldoAnterior_) return {};
    // Currency balances need the opening entries and a conversion day by day, so they take their
    // own path. The other repositories give amounts that can be added as they come.
    if (tipoRepositorio_ == TipoRepositorio::Moeda) return CriarSaldoAnteriorMoeda();
    auto ds = repositorio_->CriarMovSaldoCtbAnterior(p_);
    std::map<ChaveContaEstab, DebCred> anterior;
    if (ds->IsEmpty()) return anterior;
    auto& fConta = ds->FieldByName("CONTACTB");
    // Without a split by establishment all rows of an account fall under key 0 and are added
    // together, which matches the single establishment in estabs_.
    const auto* fEstab = p_.RelacionarFilial ? ds->FindField("CODIGOESTAB") : nullptr;
    auto& fDeb = ds->FieldByName("VALORDEB");
    auto& fCred = ds->FieldByName("VALORCRED");
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto& s = anterior[{fConta.AsInt64(), fEstab ? fEstab->AsInteger() : 0}];
        s.deb += ValorOuZeroDPGerarSaldoCtbIndividual(fDeb);
        s.cred += ValorOuZeroDPGerarSaldoCtbIndividual(fCred);
    }
    return anterior;
}

// The opening balance typed in the currency (or the national one converted at its date), plus every
// stored day after it and before DataInicial converted at that day's rate.
std::map<ChaveContaEstab, DebCred> Execucao::CriarSaldoAnteriorMoeda() {
    auto& repo = static_cast<TVornRepositorioSaldoCtbMoeda&>(*repositorio_);
    const auto impl = repo.CriarMovImpSaldoCtb(p_);
    struct Abertura {
        Data data;
        int natureza;
        Decimal valor;
    };
    // (estab, currency, account) -> opening balance.
    std::map<std::tuple<int, int, std::int64_t>, Abertura> aberturas;
    for (impl->First(); !impl->Eof(); impl->Next())
        aberturas[{impl->FieldByName("CODIGOESTAB").AsInteger(), impl->FieldByName("CODIGOMOEDA").AsInteger(),
                   impl->FieldByName("CONTACTB").AsInt64()}] = {
            impl->FieldByName("DATASALDO").AsData(), impl->FieldByName("NATUREZASALDO").AsInteger(),
            ValorOuZeroDPGerarSaldoCtbIndividual(impl->FieldByName("VALORSALDO"))};
    // The opening date is taken from the first record and stored in p_ before
    // CriarMovSaldoCtbAnterior receives p_ further down, so that call sees it. It is also the date
    // at which national openings are converted.
    impl->First();
    if (!impl->Eof() && !impl->FieldByName("DATASALDO").IsNull())
        p_.DataImplSaldoCtb = impl->FieldByName("DATASALDO").AsData();

    // Places an opening balance on the debit or credit side. For a debit account, an opening of
    // 500 with credit nature goes to credit and later gives 0 - 500 = -500. An account outside the
    // selection, or whose group has no nature, receives nothing.
    const auto somarAbertura = [&](DebCred& s, std::int64_t conta, const Abertura& a) {
        const auto it = indiceConta_.find(conta);
        const int natureza = it == indiceConta_.end() ? 0 : NaturezaConta(contas_[it->second]);
        if (natureza == 1)
            (a.natureza == 1 ? s.deb : s.cred) += a.valor;
        else if (natureza == -1)
            (a.natureza == -1 ? s.cred : s.deb) += a.valor;
    };
    const auto converterSomas = [&](DebCred& s, Data data) {
        if (!s.deb.IsZero()) s.deb = ConverterValorEmMoeda(s.deb, data);
        if (!s.cred.IsZero()) s.cred = ConverterValorEmMoeda(s.cred, data);
    };
    // The starting value of a pair that has stored days. An opening in the requested currency
    // wins; failing that, the national one is converted and the run is flagged. With neither, or
    // with no opening date, the pair starts from zero.
    const auto abrirPar = [&](std::int64_t conta, int estab) {
        DebCred s;
        if (p_.DataImplSaldoCtb.IsNull()) return s;
        if (const auto it = aberturas.find({estab, p_.CodigoMoeda, conta}); it != aberturas.end()) {
            somarAbertura(s, conta, it->second);
        } else if (const auto nac = aberturas.find({estab, fw::kMoedaNacional, conta});
                   nac != aberturas.end()) {
            processo_.Param("pImplSaldoMoedaInvalida").SetValue("1");
            somarAbertura(s, conta, nac->second);
            converterSomas(s, p_.DataImplSaldoCtb);
        }
        return s;
    };

    // Days per (account, establishment), converted one by one.
    auto diario = repositorio_->CriarMovSaldoCtbAnterior(p_);
    std::map<ChaveContaEstab, DebCred> pares;
    if (!diario->IsEmpty()) {
        auto& fConta = diario->FieldByName("CONTACTB");
        auto& fEstab = diario->FieldByName("CODIGOESTAB");
        auto& fData = diario->FieldByName("DATASALDO");
        auto& fDeb = diario->FieldByName("VALORDEB");
        auto& fCred = diario->FieldByName("VALORCRED");
        for (diario->First(); !diario->Eof(); diario->Next()) {
            const ChaveContaEstab chave{fConta.AsInt64(), fEstab.AsInteger()};
            auto it = pares.find(chave);
            // The opening is added once, when the pair is first met; later days only accumulate on
            // top of it. Each day is converted at its own date, so the days must not be summed
            // before conversion.
            if (it == pares.end()) it = pares.emplace(chave, abrirPar(chave.conta, chave.estab)).first;
            it->second.deb +=
                ConverterValorEmMoeda(ValorOuZeroDPGerarSaldoCtbIndividual(fDeb), fData.AsData());
            it->second.cred +=
                ConverterValorEmMoeda(ValorOuZeroDPGerarSaldoCtbIndividual(fCred), fData.AsData());
        }
    }
    // Opening balances without stored movement: the currency's first, then the national ones.
    for (const int moeda : {p_.CodigoMoeda, fw::kMoedaNacional})
        for (const auto& [chave, abertura] : aberturas) {
            const auto& [estab, moedaAbertura, conta] = chave;
            // Pairs that already have an entry are skipped. This keeps an opening from being
            // counted twice after the loop above, and keeps a national opening from being added
            // where the currency's own was just used.
            if (moedaAbertura != moeda || pares.contains({conta, estab})) continue;
            DebCred s;
            somarAbertura(s, conta, abertura);
            if (moeda == fw::kMoedaNacional) {
                processo_.Param("pImplSaldoMoedaInvalida").SetValue("1");
                converterSomas(s, p_.DataImplSaldoCtb);
            }
            pares.emplace(ChaveContaEstab{conta, estab}, s);
        }

    std::map<ChaveContaEstab, DebCred> anterior;
    for (const auto& [chave, s] : pares) {
        // Totals are rounded by establishment and only then merged into key 0 when establishments
        // are not split. Merging before rounding could give a different last digit.
        auto& destino = anterior[{chave.conta, p_.RelacionarFilial ? chave.estab : 0}];
        destino.deb += fw::RoundValor(s.deb);
        destino.cred += fw::RoundValor(s.cred);
    }
    return anterior;
}

// Adds the period's debits and credits to the cells of analytic accounts. Synthetic accounts are
// filled later from their descendants, so counting movement recorded on them here would duplicate
// it.
void Execucao::TotalizarMovimentoContaCtb(fw::TnClientDataSet& movimento) {
    if (movimento.IsEmpty()) return;
    auto& fConta = movimento.FieldByName("CONTACTB");
    const auto* fEstab = p_.RelacionarFilial ? movimento.FindField("CODIGOESTAB") : nullptr;
    const auto* fData = movimento.FindField("DATASALDO");
    auto& fDeb = movimento.FieldByName("VALORDEB");
    auto& fCred = movimento.FieldByName("VALORCRED");
    for (movimento.First(); !movimento.Eof(); movimento.Next()) {
        const auto it = indiceConta_.find(fConta.AsInt64());
        // Movement of a synthetic account or of an account outside the selection does not count.
        if (it == indiceConta_.end() || contas_[it->second].tipo != kTipoAnalitica) continue;
        // Rows without a date column are already totals for the period: they go to the first group
        // and are converted, when conversion applies, at the rate of DataFinal.
        const Data data = fData ? fData->AsData() : p_.DataFinal;
        auto& c = Cel(GarantirBloco(it->second, IndiceEstab(fEstab ? fEstab->AsInteger() : 0)),
                      fData ? Grupo(data) : 0);
        c.v[kDebito] += ConverterValorEmMoeda(ValorOuZeroDPGerarSaldoCtbIndividual(fDeb), data);
        c.v[kCredito] += ConverterValorEmMoeda(ValorOuZeroDPGerarSaldoCtbIndividual(fCred), data);
    }
    // Rounding waits until all rows are in, so it applies once to each total instead of building
    // up row by row.
    for (auto& c : celulas_) {
        c.v[kDebito] = fw::RoundValor(c.v[kDebito]);
        c.v[kCredito] = fw::RoundValor(c.v[kCredito]);
    }
}

void Execucao::TotalizarSaldoAnteriorContaCtb(const std::map<ChaveContaEstab, DebCred>& anterior) {
    // In sparse mode an account may have an earlier balance and no movement in the period. Its
    // cells are created here, or its row would be missing from the result. Keys outside the
    // selected accounts or establishments are ignored.
    if (somenteComValor_)
        for (const auto& [chave, s] : anterior) {
            const auto conta = indiceConta_.find(chave.conta);
            const auto estab = indiceEstab_.find(chave.estab);
            if (conta != indiceConta_.end() && estab != indiceEstab_.end())
                GarantirBloco(conta->second, estab->second);
        }
    for (std::size_t a = 0; a < contas_.size(); ++a) {
        // Every account, with cells or not: a bad classification is refused whatever the caller asked.
        const int natureza = NaturezaConta(contas_[a]);
        for (std::size_t e = 0; e < estabs_.size(); ++e) {
            const std::size_t bloco = Bloco(a, e);
            if (bloco == kSemCelulas) continue;
            // The opening figure of the pair, signed by nature. A debit account with earlier
            // debits of 100 and credits of 30 starts at 70; a credit account with the same figures
            // starts at -70. A pair with no earlier balance starts at zero.
            Decimal saldo;
            if (const auto it = anterior.find({contas_[a].conta, estabs_[e]}); it != anterior.end())
                saldo = natureza == 1    ? it->second.deb - it->second.cred
                        : natureza == -1 ? it->second.cred - it->second.deb
                                         : Decimal{};
            saldo = AplicarCota(saldo);
            // Groups are walked in date order because each one opens with the previous closing
            // balance. Starting at 70, a month with debit 50 and credit 20 has movement 30 and
            // closes at 100, and the next month opens at 100.
            for (std::size_t g = 0; g < grupos_; ++g) {
                auto& c = Cel(bloco, g);
                const Decimal mov = AplicarCota(natureza == 1    ? c.v[kDebito] - c.v[kCredito]
                                                : natureza == -1 ? c.v[kCredito] - c.v[kDebito]
                                                                 : Decimal{});
                c.v[kSaldoAnterior] = saldo;
                c.v[kMovimento] = mov;
                c.v[kSaldoAtual] = ignorarSaldoAnterior_ ? mov : saldo + mov;
                c.semSaldoMov = ContaTemMovimentoZero(c);
                saldo = c.v[kSaldoAtual];
            }
        }
    }
    // Set only after the loop, so blocks created for earlier balances above are plain empty cells
    // and receive their flag in the loop itself.
    saldosCalculados_ = true;
}

// With establishments kept apart, the row of establishment 0 holds the sum of all of them.
void Execucao::TotalizarFilialZero() {
    // Without the split, all amounts were already collected under establishment 0 and there is
    // nothing to add.
    if (!p_.RelacionarFilial) return;
    const std::size_t zero = IndiceEstab(0);
    for (std::size_t a = 0; a < contas_.size(); ++a) {
        if (!TemCelulas(a)) continue;
        const std::size_t blocoZero = GarantirBloco(a, zero);
        for (std::size_t g = 0; g < grupos_; ++g) {
            // The total is built apart from the grid because the row of establishment 0 is one of
            // its own addends: amounts recorded directly under 0 are kept. For the same reason the
            // stage may run only once; a second pass would add the total to itself.
            Celula soma;
            int comMovimento = 0;
            for (std::size_t e = 0; e < estabs_.size(); ++e) {
                const std::size_t bloco = Bloco(a, e);
                if (bloco == kSemCelulas) continue;
                const auto& c = Cel(bloco, g);
                for (std::size_t v = 0; v < kQtdValores; ++v)
                    soma.v[v] += c.v[v];
                if (!listarMovimentoZero_ && !AvaliarMovimentoZero(c)) ++comMovimento;
            }
            auto& destino = Cel(blocoZero, g);
            destino.v = soma.v;
            destino.semSaldoMov = ContaTemMovimentoZero(destino);
            // Tells the reader that the total really combines establishments: two with movement
            // give 1, a single one gives 0. It is worked out only when accounts without movement
            // are not wanted.
            destino.sintFilial = (!listarMovimentoZero_ && comMovimento >= 2) ? 1 : 0;
        }
    }
}

// Multiplies the analytic rows by the rate of DataFinal, whatever the date of their group. It must
// come before TotalizarContasSinteticas, which adds the converted rows; run afterwards, it would
// leave the synthetic totals in the functional currency. The row of establishment 0 is converted
// from its own sum.
void Execucao::ConverterSaldoMoedaFuncionalParaReais() {
    const Decimal taxa = cotacao_.DadosCotacao(p_.CodigoMoeda, p_.DataFinal);
    if (cotacao_.CotacaoInvalida()) processo_.Param("pUsouValorCotacaoInvalida").SetValue("1");
    for (std::size_t a = 0; a < contas_.size(); ++a) {
        if (contas_[a].tipo != kTipoAnalitica) continue;
        for (std::size_t e = 0; e < estabs_.size(); ++e) {
            const std::size_t bloco = Bloco(a, e);
            if (bloco == kSemCelulas) continue;
            for (std::size_t g = 0; g < grupos_; ++g)
                for (auto& v : Cel(bloco, g).v)
                    v = fw::RoundValor(v * taxa);
        }
    }
}

// Every row adds its five amounts to each synthetic ancestor (a synthetic row to itself as well); the
// totals replace the synthetic rows at the end. No nature sign: children share their parent's group.
void Execucao::TotalizarContasSinteticas() {
    // Synthetic accounts by classification, so that an ancestor can be found by cutting levels off
    // the end of a descendant's classification. If two share one classification, the first in
    // chart order receives the totals.
    std::unordered_map<std::string, std::size_t> sinteticas;
    for (std::size_t a = 0; a < contas_.size(); ++a)
        if (contas_[a].tipo == kTipoSintetica) sinteticas.emplace(contas_[a].classif, a);
    if (sinteticas.empty()) return;

    struct Total {
        std::array<Decimal, kQtdValores> v{};
        // Starts at 1 and drops to 0 as soon as one contributing row has its own flag at 0, so a
        // synthetic account counts as without movement only when all the rows beneath it do.
        int semSaldoMov = 1;
        bool existe = false;
    };
    // Only the ancestors of pairs with cells get cells of their own.
    std::vector<std::vector<std::size_t>> ancestrais(contas_.size());
    for (std::size_t a = 0; a < contas_.size(); ++a) {
        if (!TemCelulas(a)) continue;
        // The walk starts at the account's own classification, which is how a synthetic account
        // finds itself, and goes on until no level is left. Levels without a synthetic account in
        // the selection are skipped.
        for (std::string classif = contas_[a].classif; !classif.empty();
             classif = fw::RetirarUltimoNivelClassificacao(classif))
            if (const auto it = sinteticas.find(classif); it != sinteticas.end())
                ancestrais[a].push_back(it->second);
        for (std::size_t e = 0; e < estabs_.size(); ++e)
            if (Bloco(a, e) != kSemCelulas)
                for (const auto s : ancestrais[a])
                    GarantirBloco(s, e);
    }
    // Totals are kept apart until all rows are read. With 100 in an account under two synthetic
    // levels, both levels get 100; writing straight into the grid could let the lower level pass
    // its 100 up as well and give 200. The vector is sized after the blocks are created, so its
    // positions match celulas_.
    std::vector<Total> totais(celulas_.size());
    for (std::size_t a = 0; a < contas_.size(); ++a)
        for (std::size_t e = 0; e < estabs_.size(); ++e) {
            const std::size_t bloco = Bloco(a, e);
            if (bloco == kSemCelulas) continue;
            for (std::size_t g = 0; g < grupos_; ++g) {
                const auto& c = Cel(bloco, g);
                for (const auto s : ancestrais[a]) {
                    auto& t = totais[Bloco(s, e) + g];
                    t.existe = true;
                    for (std::size_t v = 0; v < kQtdValores; ++v)
                        t.v[v] += c.v[v];
                    if (c.semSaldoMov == 0) t.semSaldoMov = 0;
                }
            }
        }
    // Only cells that received a contribution are replaced, so analytic rows keep their amounts.
    for (std::size_t i = 0; i < totais.size(); ++i)
        if (totais[i].existe) {
            celulas_[i].v = totais[i].v;
            celulas_[i].semSaldoMov = totais[i].semSaldoMov;
            celulas_[i].sintFilial = 0;
        }
}

// Fills the accounts defined by a formula over other accounts. It runs after the synthetic totals
// because a component may be a synthetic account, whose cells hold its full amount only by then.
void Execucao::TotalizarContasCalculadas() {
    std::string sql = "select CP.CONTACTB, CP.CONTACTBCALC, CP.OPERACAO from CALCPLANOESPEC CP where "
                      "CP.CODIGOEMPRESA = " +
                      TVornRepositorioSaldoCtbBase::LitEmpresa(p_);
    if (!p_.ContaCtb.empty())
        sql += fw::FilterInterval("CP.CONTACTB", p_.ContaCtb, fw::TipoFiltro::Numerico, true);
    sql += " order by CP.CONTACTB, CP.CONTACTBCALC";
    const auto formulas = con_.ExecuteQuery(sql);
    if (formulas->IsEmpty()) return;
    // The components of each calculated account; the boolean is true when OPERACAO is 1 and the
    // component is added, and false for any other value, which subtracts it. Components of 100
    // added and 30 subtracted contribute 70.
    std::map<std::int64_t, std::vector<std::pair<std::int64_t, bool>>> porConta;
    for (std::size_t i = 0; i < formulas->RecordCount(); ++i)
        porConta[formulas->Valor(i, 0).AsInt64()].emplace_back(formulas->Valor(i, 1).AsInt64(),
                                                               formulas->Valor(i, 2).AsInt() == 1);

    // With the split, formulas are worked out for the real establishments and the row of 0 is
    // summed from them below. Without it, establishment 0 is the only one there is.
    std::vector<std::size_t> estabsCalculo;
    for (std::size_t e = 0; e < estabs_.size(); ++e)
        if (p_.RelacionarFilial ? estabs_[e] != 0 : estabs_[e] == 0) estabsCalculo.push_back(e);

    for (std::size_t a = 0; a < contas_.size(); ++a) {
        if (contas_[a].tipoCalc != kTipoContaCalculada) continue;
        const auto it = porConta.find(contas_[a].conta);
        if (it == porConta.end()) continue;
        for (const auto e : estabsCalculo) {
            // Block starts are stored rather than references, since creating the destination block
            // just after this may move the cells. A component outside the selection, or without
            // cells for this establishment, contributes nothing.
            std::vector<std::pair<std::size_t, bool>> componentes; // (cells, adds)
            for (const auto& [componente, somar] : it->second)
                if (const auto ic = indiceConta_.find(componente); ic != indiceConta_.end())
                    if (const std::size_t bloco = Bloco(ic->second, e); bloco != kSemCelulas)
                        componentes.emplace_back(bloco, somar);
            if (componentes.empty() && Bloco(a, e) == kSemCelulas) continue;
            const std::size_t blocoDestino = GarantirBloco(a, e);
            for (std::size_t g = 0; g < grupos_; ++g) {
                std::array<Decimal, kQtdValores> soma{};
                for (const auto& [bloco, somar] : componentes) {
                    const auto& c = Cel(bloco, g);
                    for (std::size_t v = 0; v < kQtdValores; ++v)
                        soma[v] += somar ? c.v[v] : -c.v[v];
                }
                auto& destino = Cel(blocoDestino, g);
                // The formula is added to what the cell already holds instead of replacing it, so
                // amounts recorded on the account itself are kept.
                for (std::size_t v = 0; v < kQtdValores; ++v)
                    destino.v[v] += soma[v];
                destino.semSaldoMov = ContaTemMovimentoZero(destino);
            }
        }
        // With one establishment and one date group, the cell just written is already the final
        // row of the account.
        if (!p_.RelacionarFilial && p_.TipoAgrupamento == TTipoAgrupamento::Nenhum) continue;
        if (!TemCelulas(a)) continue;
        // The all-establishments row: every row of the account and date, its own included.
        const std::size_t blocoZero = GarantirBloco(a, IndiceEstab(0));
        for (std::size_t g = 0; g < grupos_; ++g) {
            Celula soma;
            int comMovimento = 0;
            for (std::size_t e = 0; e < estabs_.size(); ++e) {
                const std::size_t bloco = Bloco(a, e);
                if (bloco == kSemCelulas) continue;
                const auto& c = Cel(bloco, g);
                for (std::size_t v = 0; v < kQtdValores; ++v)
                    soma.v[v] += c.v[v];
                if (!listarMovimentoZero_ && !AvaliarMovimentoZero(c)) ++comMovimento;
            }
            auto& destino = Cel(blocoZero, g);
            destino.v = soma.v;
            destino.semSaldoMov = ContaTemMovimentoZero(destino);
            destino.sintFilial = (p_.RelacionarFilial && !listarMovimentoZero_ && comMovimento >= 2) ? 1 : 0;
        }
    }
}

// Looks at the company's whole chart, not at the run's filter: a synthetic account whose analytic
// accounts were merely filtered out stays. The accounts are only marked, because erasing them
// would shift the positions on which the blocks depend.
void Execucao::RemoverContasSinteticasSemAnaliticas() {
    const auto rs = con_.ExecuteQuery(
        "select P.CONTACTB from PLANOESPEC P where P.CODIGOEMPRESA = " +
        TVornRepositorioSaldoCtbBase::LitEmpresa(p_) +
        " and P.TIPOCONTA = 1 and not exists( select 1 from PLANOESPEC S where S.CODIGOEMPRESA = "
        "P.CODIGOEMPRESA and S.CLASSIFCONTA like P.CLASSIFCONTA||'%' and S.TIPOCONTA = 2 )");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        if (const auto it = indiceConta_.find(rs->Valor(i, 0).AsInt64()); it != indiceConta_.end())
            contas_[it->second].removida = true;
}

// Copies the grid into the dataset in two passes: the first lists the cells to write, so the
// number of rows is known, and the second fills the appended rows through a callback.
void Execucao::TransferirParaResultado() {
    // Where each result field sits among the dataset's data fields (a caller may have added others).
    enum ColunaResultado {
        kResConta,
        kResClassif,
        kResTipo,
        kResDescr,
        kResEstab,
        kResData,
        kResPrimeiroValor,
        kResSemSaldoMov = kResPrimeiroValor + kQtdValores,
        kResSintFilial,
        kResTipoCalc,
        kResApelido,
        kResQtdColunas
    };
    // Must follow the order of the enum above, with the five amounts in the order of Valor; the
    // fill loop relies on both when it computes kResPrimeiroValor + k.
    static constexpr std::array<const char*, kResQtdColunas> kResNomes{
        "CONTACTB",   "CLASSIFCONTA",  "TIPOCONTA",  "DESCRCONTA",    "CODIGOESTAB",
        "DATASALDO",  "SALDOANTERIOR", "DEBITO",     "CREDITO",       "MOVIMENTO",
        "SALDOATUAL", "SEMSALDOMOV",   "SINTFILIAL", "TIPOCONTACALC", "APELIDOCONTA"};
    std::array<std::size_t, kResQtdColunas> posicao{};
    {
        std::unordered_map<std::string, std::size_t> porNome;
        std::size_t i = 0;
        // Calculated fields are skipped without advancing the position, because the row passed to
        // the callback is addressed by data fields only. Counting one would shift the fields after
        // it into the wrong column.
        for (const auto& f : resultado_.Fields())
            if (!f.Calculado()) porNome.emplace(fw::MaiusculaASCII(f.Nome()), i++);
        for (std::size_t c = 0; c < kResQtdColunas; ++c) {
            const auto it = porNome.find(kResNomes[c]);
            if (it == porNome.end())
                throw fw::ENError(
                    fmt::format("Campo {} não está no resultado {}", kResNomes[c], resultado_.Nome()));
            posicao[c] = it->second;
        }
    }

    // The date of a group is the same for all accounts, so it is worked out once and shared by the
    // rows.
    std::vector<fw::Variant> datas;
    for (std::size_t g = 0; g < grupos_; ++g)
        datas.emplace_back(DataDoGrupo(g));
    struct Linha {
        std::uint32_t conta;
        std::uint32_t estab;
        std::uint32_t grupo;
    };
    std::vector<Linha> linhas;
    for (std::size_t a = 0; a < contas_.size(); ++a) {
        if (contas_[a].removida) continue;
        for (std::size_t e = 0; e < estabs_.size(); ++e) {
            const std::size_t bloco = Bloco(a, e);
            if (bloco == kSemCelulas || (!p_.RelacionarFilial && estabs_[e] != 0)) continue;
            for (std::size_t g = 0; g < grupos_; ++g) {
                const auto& valores = celulas_[bloco + g].v;
                // A sparse block may still contain empty groups. An account with movement only in
                // March and no earlier balance has zero rows for January and February, and those
                // are dropped here.
                if (somenteComValor_ &&
                    std::ranges::all_of(valores, [](const Decimal& d) { return d.IsZero(); }))
                    continue;
                linhas.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(e),
                                  static_cast<std::uint32_t>(g)});
            }
        }
    }
    resultado_.AcrescentarLinhas(linhas.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
        const auto& linha = linhas[i];
        const std::size_t e = linha.estab;
        const std::size_t g = linha.grupo;
        const auto& conta = contas_[linha.conta];
        const auto& c = Cel(Bloco(linha.conta, e), g);
        v[posicao[kResConta]] = fw::Variant(static_cast<long long>(conta.conta));
        v[posicao[kResClassif]] = fw::Variant(conta.classif);
        v[posicao[kResTipo]] = fw::Variant(conta.tipo);
        v[posicao[kResDescr]] = fw::Variant(conta.descr);
        v[posicao[kResEstab]] = fw::Variant(estabs_[e]);
        v[posicao[kResData]] = datas[g];
        for (std::size_t k = 0; k < kQtdValores; ++k)
            v[posicao[kResPrimeiroValor + k]] = fw::Variant(c.v[k]);
        v[posicao[kResSemSaldoMov]] = fw::Variant(c.semSaldoMov);
        v[posicao[kResSintFilial]] = fw::Variant(c.sintFilial);
        v[posicao[kResTipoCalc]] = fw::Variant(conta.tipoCalc);
        v[posicao[kResApelido]] = fw::Variant(conta.apelido);
    });
    // Callers find the cursor on the last row produced, as when rows were posted one by one.
    if (!resultado_.IsEmpty()) resultado_.Last();
}

// Runs the stages in order with checkpoints between them. A cancellation at the first two leaves
// the result empty; at the third, the balances are complete and are delivered without conversion,
// synthetic totals or calculated accounts.
void Execucao::Executar() {
    auto& progresso = processo_.Progresso();
    progresso.Texto("Início");
    // Both findings are cleared at the start, since later code only raises pImplSaldoMoedaInvalida
    // and a run without conversions would otherwise show the flags of the previous one.
    processo_.Param("pImplSaldoMoedaInvalida").SetValue("0");
    processo_.Param("pUsouValorCotacaoInvalida").SetValue("0");
    CarregarParametros();
    // The result is emptied before the parameters are judged, so a run that stops there does not
    // leave old rows looking like its answer. Index and filter are dropped first so that the rows
    // are appended without either in force.
    resultado_.SetIndexFieldNames("");
    resultado_.SetFiltered(false);
    resultado_.EmptyDataSet();
    resultado_.LogChanges(false);
    if (ParametrosObrigatoriosInconsistentes()) return;

    ValidarPeriodoIFRS();
    // The default list is needed only when rows without movement are to be marked. It must be in
    // place before the balances are computed: an empty list would make AvaliarMovimentoZero report
    // every row as without movement.
    CarregarRepositorioSaldo();
    if (!listarMovimentoZero_ && camposMovZero_.empty())
        camposMovZero_ = {"SALDOANTERIOR", "DEBITO", "CREDITO"};
    if (AtualizarProcessoVisual()) return;

    progresso.Texto("Criando Cursor de Plano e Natureza das Contas");
    cfgPlano_ = fw::PegarDadosCfgPlanoEspec(con_, p_.CodigoEmpresa);
    PrepararCursorPlanoEspec();
    progresso.Texto("Abrindo Cursor de Saldo Anterior");
    auto anterior = PrepararSaldoAnterior();
    progresso.Texto("Abrindo Cursor de Movimentação");
    auto movimento = repositorio_->CriarMovSaldoCtbAtual(p_);
    if (AtualizarProcessoVisual()) return;

    progresso.Texto("Controle do Relacionar Filiais");
    // Needs both the earlier balances and the movement already read, because either may mention an
    // establishment that the register lacks.
    PrepararListaEstab(anterior, *movimento);
    PrepararGrupos();

    progresso.Texto("Totalizando as Contas pela Quebra de Data");
    TotalizarMovimentoContaCtb(*movimento);
    // The movement now lives in the grid, so its dataset is released before the remaining stages
    // allocate more memory.
    movimento.reset();
    progresso.Texto("Implantando Saldo Anterior e Saldo Atual");
    TotalizarSaldoAnteriorContaCtb(anterior);
    progresso.Texto("Totalizando Estab e Transferindo Movimento");
    TotalizarFilialZero();
    if (AtualizarProcessoVisual()) {
        TransferirParaResultado();
        return;
    }

    if (tipoRepositorio_ == TipoRepositorio::MoedaFuncional && gerarMoedaFuncionalEmReais_)
        ConverterSaldoMoedaFuncionalParaReais();
    if (p_.TotalizarSintetica) {
        progresso.Texto("Totalizando as Contas Títulos");
        TotalizarContasSinteticas();
        TotalizarContasCalculadas();
    }
    if (!listarSinteticasSemAnaliticas_) RemoverContasSinteticasSemAnaliticas();
    TransferirParaResultado();
}

} // namespace

TVornDPGerarSaldoCtbIndividual::TVornDPGerarSaldoCtbIndividual(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclaracao) {}

// Saves the listed items, lets the base class clear everything, then writes them back. The values
// have to be read before the base call, which would otherwise already have replaced them.
void TVornDPGerarSaldoCtbIndividual::LimparParamsINI() {
    std::vector<std::pair<std::string, std::string>> mantidos;
    for (const char* alias : kMantidosNaLimpeza)
        mantidos.emplace_back(alias, Param(alias).GetAsString());
    TnDMPowerParam::LimparParamsINI();
    for (auto& [alias, valor] : mantidos)
        Param(alias).SetValue(std::move(valor));
}

namespace {

// The grid shows balances with D/C instead of a sign, hides the columns the run works with, and shows the
// establishment only when the amounts are split by it.
void ArrumarExibicaoDPGerarSaldoCtbIndividual(fw::TnClientDataSet& resultado, bool porEstab) {
    for (const char* nome : {"SALDOANTERIOR", "MOVIMENTO", "SALDOATUAL"})
        if (auto* f = resultado.FindField(nome)) f->SetDisplayFormat("#,##0.00D;#,##0.00C");
    for (const char* nome : {"SEMSALDOMOV", "SINTFILIAL", "TIPOCONTACALC"})
        if (auto* f = resultado.FindField(nome)) f->SetVisible(false);
    if (auto* f = resultado.FindField("CODIGOESTAB")) f->SetVisible(porEstab);
}

} // namespace

// Wraps the run so that the result gets its index and its controls back on success and on failure
// alike. The index is set at the end because Executar removes it while rows are added; on failure
// the error is rethrown after the dataset is usable again.
void TVornDPGerarSaldoCtbIndividual::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& resultado = Resultado("nClientDataSet");
    resultado.DisableControls();
    try {
        Execucao(*this, resultado).Executar();
        ArrumarExibicaoDPGerarSaldoCtbIndividual(resultado, Param("pRelacionarEstab").GetAsBool());
    } catch (...) {
        resultado.SetIndexFieldNames("CONTACTB;CODIGOESTAB;DATASALDO");
        resultado.EnableControls();
        throw;
    }
    resultado.SetIndexFieldNames("CONTACTB;CODIGOESTAB;DATASALDO");
    resultado.EnableControls();
}

// Reports whether any row has a debit or a credit, stopping at the first one found. A debit of 100
// against a credit of 100 counts although the net movement is zero. The loop moves the cursor of a
// clone, so the position in the result itself is not changed by it.
bool TVornDPGerarSaldoCtbIndividual::ExisteMovimento() {
    const auto& resultado = Resultado("nClientDataSet");
    auto copia = fw::TnClientDataSet::CloneCDS(const_cast<fw::TnClientDataSet&>(resultado));
    auto& fDeb = copia->FieldByName("DEBITO");
    auto& fCred = copia->FieldByName("CREDITO");
    for (copia->First(); !copia->Eof(); copia->Next())
        if (!ValorOuZeroDPGerarSaldoCtbIndividual(fDeb).IsZero() ||
            !ValorOuZeroDPGerarSaldoCtbIndividual(fCred).IsZero())
            return true;
    return false;
}

// The outcome of an earlier parallel run is cleared before the new one starts; clearing it
// afterwards could erase what the new run has already reported.
void TVornDPGerarSaldoCtbIndividual::ExecutarParalelo() {
    erroExecucaoParalela_.clear();
    finalizouParalelo_ = false;
    TnDMPowerParam::ExecutarParalelo();
}

// An error rethrown by the base class is kept as text instead of travelling on. The finished flag
// is set last, so code that finds it true also finds the error text already filled in, or empty
// when the run succeeded.
void TVornDPGerarSaldoCtbIndividual::OnProcessarResultadoParalelo(std::exception_ptr erro) {
    try {
        TnDMPowerParam::OnProcessarResultadoParalelo(erro);
    } catch (const std::exception& e) {
        erroExecucaoParalela_ = e.what();
    }
    finalizouParalelo_ = true;
}

// Registers the class under its name while the program's static objects are initialised, together
// with the actions drawn from the declaration. The text must stay equal to the name callers use to
// create the process.
static const fw::RegistrarClasse<TVornDPGerarSaldoCtbIndividual> regDPGerarSaldoCtbIndividual{
    "TVornDPGerarSaldoCtbIndividual", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclaracao, "TVornDPGerarSaldoCtbIndividual")};

} // namespace vorn
