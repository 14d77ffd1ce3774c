/*
 * Shows account balances of one company as a tree in a grid. A run has the balance engine compute
 * its rows once, copies them to dados_, indexes them by account and by parent classification, and
 * puts just the accounts the user chose in the grid. Opening a row then takes sub-accounts from
 * dados_, or in daily grouping the day's entries from the database, and closing it deletes those
 * rows again. The grid's index fields put opened rows under their parent, so new rows are appended
 * without regard to place. Printing goes back from the visible rows to the unformatted amounts in
 * dados_.
 */
#include "core/entry_utilities/consultations/VornDPConsultaSaldoCtb_U.h"

#include "framework/db/LiteraisSQL.h"

#include "core/entry_utilities/AbrirLctoCtb.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnApelidoEstab.h"
#include "framework/web/ShowReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPConsultaSaldoCtb = "TVornDPConsultaSaldoCtb";
constexpr const char* kGradeConsultaSaldoCtb = "nClientDataSet";
// Class and tag together identify the engine instance. ExecutarProcesso creates and destroys it
// with the same pair, so a change to one of them has to reach both calls.
constexpr const char* kMotorConsultaSaldoCtb = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagMotorConsultaSaldoCtb = "ConsultaSaldoCtb";
constexpr const char* kTagLctoConsultaSaldoCtb = "Individual";
// Values of TIPOCONTA: a synthetic account opens into sub-accounts, an analytic one into entries,
// and the latter in daily grouping alone.
constexpr int kTipoSinteticaConsultaSaldoCtb = 1;
constexpr int kTipoAnaliticaConsultaSaldoCtb = 2;
// Values of ORIGEMDADO, which tell a balance row from an entry row in the grid. Expanding,
// collapsing, printing and opening an entry all test it before they trust the other columns,
// because CONTACTB means something different in each kind of row.
constexpr int kOrigemSaldoConsultaSaldoCtb = 1;
constexpr int kOrigemLctoConsultaSaldoCtb = 2;
// These numbers are the list values of pTipoCons in the declaration below and are also handed to
// the engine as pTipoAgruparData, so the three places must agree.
constexpr int kPorContaConsultaSaldoCtb = 0;
constexpr int kDiarioConsultaSaldoCtb = 1;
constexpr int kMensalConsultaSaldoCtb = 2;

// Builds a text column of the result. The amounts are text columns too, since the grid holds them
// already formatted; code that needs the numbers must go back to dados_.
fw::CampoResultado TextoConsultaSaldoCtb(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

// Parameters, result columns and menu of the consultation. Parameters are read by alias elsewhere
// in the class, so renaming one here breaks those reads at run time, not at compile time. The
// column list must keep the order of ColunaGradeConsultaSaldoCtb, because rows are written by
// position. pTipoSaldoCtb and pExibir start hidden, and DepoisConfigurar decides whether they
// appear.
const fw::DeclaracaoProcesso kDeclDPConsultaSaldoCtb{
    .caption = "Consulta dos Saldos Contábeis",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .posicao = 0},
              {.alias = "pTipoSaldoCtb",
               .caption = "Tipo Saldo",
               .hint = "Selecione o tipo do saldo contábil a calcular",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .visivel = false,
               .listaValores = "Societário=0;Fiscal=1",
               .posicao = 1},
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 2},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 3},
              {.alias = "pContaCtb",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CONTACTB",
               .requerido = true,
               .consulta = {.classe = "TVornDCPlanoEspec",
                            .camposChave = "CODIGOEMPRESA;CONTACTB",
                            .camposLigacao = "pCodigoEmpresa"},
               .posicao = 4},
              {.alias = "pCodigoEstab",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB",
               .posicao = 5},
              {.alias = "pTipoCons",
               .caption = "Agrupamento",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Conta=0;Diário=1;Mensal=2",
               .posicao = 6},
              {.alias = "pExibir",
               .caption = "Exibir",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .visivel = false,
               .listaValores = "Analítico=0;Sintético=1",
               .posicao = 7},
              {.alias = "pCodigoMoeda", .dicionario = "CODIGOMOEDA", .posicao = 8},
              {.alias = "pImpSaldoZero",
               .caption = "Listar Contas sem Movimento",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true,
               .posicao = 9},
              {.alias = "pRelacionarFiliais",
               .caption = "Relacionar Filiais",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true,
               .posicao = 10}},
    .resultados = {{.nome = kGradeConsultaSaldoCtb,
                    .campos = {TextoConsultaSaldoCtb("CONTROLE", 1, " "),
                               {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
                               TextoConsultaSaldoCtb("TIPO", 1, "S"),
                               TextoConsultaSaldoCtb("DESCRCONTA", 300, "Descrição"),
                               {.nome = "DATASALDO", .dicionario = "DICDATA"},
                               TextoConsultaSaldoCtb("SALDOANTERIOR", 20, "Saldo Anterior"),
                               TextoConsultaSaldoCtb("DEBITO", 20, "Débito"),
                               TextoConsultaSaldoCtb("CREDITO", 20, "Crédito"),
                               TextoConsultaSaldoCtb("MOVIMENTO", 20, "Movimento"),
                               TextoConsultaSaldoCtb("SALDOATUAL", 20, "Saldo Atual"),
                               {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
                               {.nome = "TIPOCONTA", .tipo = TipoCampo::Smallint, .caption = "Tipo Conta"},
                               TextoConsultaSaldoCtb("CLASSIFCONTA", 30, "Classificação"),
                               {.nome = "ORIGEMDADO", .tipo = TipoCampo::Smallint, .caption = "Origem"},
                               {.nome = "SEQ", .tipo = TipoCampo::Integer, .caption = "Seq"},
                               TextoConsultaSaldoCtb("APELIDOESTAB", 10, "Filial"),
                               {.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"},
                               {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"}},
                    .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas",
               .caption = "Saldos Contábeis",
               .ordem = 160,
               .atalho = "Ctrl+Shift+F10"}},
};

// Positions of the result's columns, in the order the declaration lists them. InserirPendentes
// writes value c into field c, so a column added or moved in one list alone would shift the values
// after it into the wrong fields. The last enumerator is the column count and sizes the row
// buffer.
enum ColunaGradeConsultaSaldoCtb : std::size_t {
    gControle,
    gConta,
    gTipo,
    gDescr,
    gData,
    gAnterior,
    gDebito,
    gCredito,
    gMovimento,
    gAtual,
    gEstab,
    gTipoConta,
    gClassif,
    gOrigem,
    gSeq,
    gApelido,
    gEmpresa,
    gChave,
    kQtdColunasConsultaSaldoCtb,
};

// Reads a whole text as an integer and gives 0 for anything else: "12" gives 12, while "", "12a",
// "+5" and a number too large for int give 0. Callers therefore cannot tell a bad text from a real
// zero.
int InteiroConsultaSaldoCtb(const std::string& texto) {
    int valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : 0;
}

// Index entries against the account alone.
struct PorContaConsultaSaldoCtb {
    // Both argument orders are needed, because equal_range compares entry with account for the
    // lower end and account with entry for the upper one. It works since porConta_ is sorted by
    // account first, which keeps one account's rows together.
    template <class Entrada> bool operator()(const Entrada& e, std::int64_t conta) const {
        return std::get<0>(e.first) < conta;
    }
    template <class Entrada> bool operator()(std::int64_t conta, const Entrada& e) const {
        return conta < std::get<0>(e.first);
    }
};

std::string IndiceGradeConsultaSaldoCtb(bool relacionarFiliais) {
    return relacionarFiliais ? "DATASALDO;CODIGOESTAB;CLASSIFCONTA;TIPOCONTA;SEQ"
                             : "DATASALDO;CLASSIFCONTA;TIPOCONTA;SEQ;CODIGOESTAB";
}

} // namespace

TVornDPConsultaSaldoCtb::TVornDPConsultaSaldoCtb(fw::Sessao& s)
    : TnDMPowerParamGrid(s, kDeclDPConsultaSaldoCtb) {
    // The rows mirror dados_ and the tree depends on the index set in ExecutarProcesso, so neither
    // editing nor reordering in the grid is offered.
    SetDBGridReadOnly(true);
    SetDBGridOrdenar(false);
}

std::string TVornDPConsultaSaldoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

// The same report name that ImprimirSaldos passes to ShowReport.
std::vector<std::string> TVornDPConsultaSaldoCtb::PegarRelatorios() const {
    return {"VornRRSaldoCtb"};
}

// Finds the sign convention of an account from the first digit of its classification: "3.1.02" is
// group 3 and reads naturezas_[2]. The result is 1 or -1 when the balance can be run forward entry
// by entry, and 0 when the plan's configuration gives the group no nature.
int TVornDPConsultaSaldoCtb::Natureza(const std::string& classif) const {
    // A first character that is no group digit (0 included) takes group 1's nature.
    int grupo = 1;
    if (!classif.empty() && classif[0] >= '1' && classif[0] <= '9') grupo = classif[0] - '0';
    return naturezas_[static_cast<std::size_t>(grupo - 1)];
}

// Only nature -1 takes the credit-side format; 1 and also 0 take the debit-side one.
std::string TVornDPConsultaSaldoCtb::Formatado(const Decimal& valor, int natureza) const {
    return (natureza == -1 ? formatoCredora_ : formatoDevedora_).Formatar(valor);
}

std::size_t TVornDPConsultaSaldoCtb::HashChaveClassif::operator()(const ChaveClassif& c) const {
    // Packs date and establishment into one 64-bit number, the date's serial in the upper half and
    // the establishment in the lower. The cast through uint32_t keeps a negative establishment
    // from spreading its sign bits over the date.
    const auto resto =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::get<1>(c).Serial())) << 32) |
        static_cast<std::uint32_t>(std::get<2>(c));
    return std::hash<std::string_view>{}(std::get<0>(c)) ^ (std::hash<std::uint64_t>{}(resto)*31);
}

// Appends a row to the chain of its key without allocating a list per key. pontas holds the first
// and last row of the chain and proxima the row after each one. Rows 4, 7 and 9 under one key give
// the ends (4, 9), proxima[4] = 7, proxima[7] = 9, and proxima[9] stays kFim. A row may be added
// to one index once only, as a second time would link the chain to itself.
void TVornDPConsultaSaldoCtb::PorClassif::Acrescentar(const ChaveClassif& chave, std::size_t linha) {
    if (proxima.size() <= linha) proxima.resize(linha + 1, kFim);
    const auto [it, nova] = pontas.try_emplace(chave, linha, linha);
    if (nova) return;
    proxima[it->second.second] = linha;
    it->second.second = linha;
}

void TVornDPConsultaSaldoCtb::PorClassif::Limpar() {
    pontas.clear();
    proxima.clear();
}

// Builds the three lookups over dados_: by account, date and establishment; by parent
// classification; and by own classification for analytic accounts. They hold positions in dados_
// and views of its texts, so dados_ must be complete before this runs and must not change while
// they are in use.
void TVornDPConsultaSaldoCtb::IndexarSaldos() {
    porConta_.reserve(dados_.size());
    porPai_.proxima.assign(dados_.size(), PorClassif::kFim);
    analiticaPorClassif_.proxima.assign(dados_.size(), PorClassif::kFim);
    for (std::size_t i = 0; i < dados_.size(); ++i) {
        const auto& s = dados_[i];
        const std::string_view classif = s.classif;
        // The parent is what precedes the last dot: "1.1.01" goes under "1.1". A classification
        // without a dot, such as "1", goes under the empty text.
        const auto ponto = classif.rfind('.');
        porConta_.push_back({{s.conta, s.data, s.estab}, i});
        porPai_.Acrescentar({classif.substr(0, ponto == std::string_view::npos ? 0 : ponto), s.data, s.estab},
                            i);
        if (s.tipoConta == kTipoAnaliticaConsultaSaldoCtb)
            analiticaPorClassif_.Acrescentar({classif, s.data, s.estab}, i);
    }
    // SaldoDaChave and InserirContaCtb search this vector by halves, so it has to be sorted before
    // either is called. Within one account the rows end up by date and then by establishment.
    std::sort(porConta_.begin(), porConta_.end());
}

// Binary search for one exact balance. lower_bound gives the first entry not below the key, which
// may belong to another key, hence the equality test. Returns nullptr when there is no such
// balance; otherwise the pointer is into dados_ and lasts until the next run clears it.
const TVornDPConsultaSaldoCtb::Saldo* TVornDPConsultaSaldoCtb::SaldoDaChave(const ChaveConta& chave) const {
    const auto it =
        std::lower_bound(porConta_.begin(), porConta_.end(), chave,
                         [](const auto& entrada, const ChaveConta& c) { return entrada.first < c; });
    return it != porConta_.end() && it->first == chave ? &dados_[it->second] : nullptr;
}

// Runs the consultation: reads and checks the parameters, lets the engine compute the balances,
// copies and indexes them, then fills the grid with the chosen accounts. The values kept in
// members here are what later expansions, collapses and printing work with, so those follow the
// parameters of the last run and not what the user has typed since.
void TVornDPConsultaSaldoCtb::ExecutarProcesso() {
    TnDMPowerParamGrid::ExecutarProcesso();
    // Leftovers of the previous run go first: row numbers restart, and the cached branch names may
    // belong to another company.
    seq_ = 0;
    apelidos_.clear();
    lctosPeriodo_.reset();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    codigoEmpresa_ = InteiroConsultaSaldoCtb(texto("pCodigoEmpresa"));
    int tipoSaldo = InteiroConsultaSaldoCtb(texto("pTipoSaldoCtb"));
    const auto inicio = Param("pDataInicial").GetAsDate();
    const auto fim = Param("pDataFinal").GetAsDate();
    // A value outside the list is pulled to the nearest valid grouping, so "7" becomes 2
    // (monthly), and text that is no number becomes 0 (by account).
    tipoCons_ = std::clamp(InteiroConsultaSaldoCtb(texto("pTipoCons")), 0, 2);
    impSaldoZero_ = texto("pImpSaldoZero") == "1";
    relacionarFiliais_ = texto("pRelacionarFiliais") == "1";
    // Both dates are checked before anything is cleared or computed, so a missing date leaves the
    // previous grid in place.
    if (inicio.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (fim.IsNull()) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    inicio_ = inicio;
    fim_ = fim;

    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& ifrs = fw::ControleOpcaoIFRS(sessao);
    // The company must be set before the option is asked for, since the answer is per company. A
    // company that has not opted for IFRS is always calculated with balance type 0, whatever the
    // parameter holds.
    ifrs.SetCodigoEmpresa(codigoEmpresa_);
    if (!ifrs.GetEhOptanteIFRS()) tipoSaldo = 0;
    // Kept for the account lookup's filter in FiltroContasDoTipoSaldo.
    tipoSaldoUltimo_ = tipoSaldo;
    // Natures of groups 1 to 9, stored from position 0. A group without one gets 0, which later
    // leaves the movement column of its entry rows empty and their running balance unchanged.
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con, codigoEmpresa_);
    for (int g = 1; g <= 9; ++g)
        naturezas_[static_cast<std::size_t>(g - 1)] = cfg.NaturezaGrupo(g).value_or(0);

    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    grade.EmptyDataSet();
    // A view of balances, never saved: its rows need no change log.
    grade.LogChanges(false);
    // Set before the first row goes in, because rows are appended in the order they are made and
    // rely on the index to find their place.
    grade.SetIndexFieldNames(IndiceGradeConsultaSaldoCtb(relacionarFiliais_));
    Progresso().Iniciar(0, "Buscando Saldos Contábeis...");

    // The engine's result, kept for expanding and collapsing.
    dados_.clear();
    // The indexes hold positions in dados_, so they are emptied together with it.
    porConta_.clear();
    porPai_.Limpar();
    analiticaPorClassif_.Limpar();
    {
        auto& motor =
            fw::CriarDMComo<fw::TnDMPowerParam>(kMotorConsultaSaldoCtb, nullptr, kTagMotorConsultaSaldoCtb);
        // Destroys the engine when the block ends, also when Executar or the copying below throws.
        // The result r and its fields belong to the engine, so nothing may refer to them after
        // this block; that is why the rows are copied into dados_.
        struct Destruir {
            ~Destruir() { fw::DestruirDM(kMotorConsultaSaldoCtb, kTagMotorConsultaSaldoCtb); }
        } destruir;
        motor.LimparParamsINI();
        // Parameters reach the engine as text. The grouping goes over as the clamped tipoCons_,
        // and the balance type as already corrected for IFRS. Synthetic totals are always
        // requested because the tree's upper levels are drawn from them, and the user's entry
        // filter is always honoured so that balances agree with the entries shown beneath them.
        motor.AplicarTextos({{"pTipoSaldoCtb", std::to_string(tipoSaldo)},
                             {"pCodigoEmpresa", std::to_string(codigoEmpresa_)},
                             {"pCodigoEstab", texto("pCodigoEstab")},
                             {"pContaCtb", texto("pContaCtb")},
                             {"pClassifConta", ""},
                             {"pDataInicial", inicio.ToISO()},
                             {"pDataFinal", fim.ToISO()},
                             {"pCodigoMoeda", texto("pCodigoMoeda")},
                             {"pCodigoHistCtb", ""},
                             {"pFiltroOrigemLcto", ""},
                             {"pRelacionarEstab", relacionarFiliais_ ? "1" : "0"},
                             {"pTipoAgruparData", std::to_string(tipoCons_)},
                             {"pTotalizarSintetica", "1"},
                             {"pConsiderarFiltroLctoCtb", "1"},
                             {"pListarContasMovimentoZero", impSaldoZero_ ? "1" : "0"}});
        motor.Executar();
        auto& r = motor.Resultado("nClientDataSet");
        // The fields looked up once, read at every row.
        const auto& fConta = r.FieldByName("CONTACTB");
        const auto& fClassif = r.FieldByName("CLASSIFCONTA");
        const auto& fTipoConta = r.FieldByName("TIPOCONTA");
        const auto& fDescr = r.FieldByName("DESCRCONTA");
        const auto& fEstab = r.FieldByName("CODIGOESTAB");
        const auto& fData = r.FieldByName("DATASALDO");
        const auto& fAnterior = r.FieldByName("SALDOANTERIOR");
        const auto& fDebito = r.FieldByName("DEBITO");
        const auto& fCredito = r.FieldByName("CREDITO");
        const auto& fMovimento = r.FieldByName("MOVIMENTO");
        const auto& fAtual = r.FieldByName("SALDOATUAL");
        const auto& fSemSaldoMov = r.FieldByName("SEMSALDOMOV");
        // Each value read once: a field's IsNull reads it too.
        const auto valor = [](const auto& f) {
            const auto v = f.Value();
            return v.IsNull() ? Decimal() : v.AsDecimal();
        };
        const auto inteiro = [](const auto& f) {
            const auto v = f.Value();
            return v.IsNull() ? 0 : static_cast<int>(v.AsInt64());
        };
        const auto textoDe = [](const auto& f) {
            const auto v = f.Value();
            return v.IsNull() ? std::string() : v.AsString();
        };
        dados_.reserve(static_cast<std::size_t>(r.RecordCount()));
        // Copies the engine's rows in the order they come. That order matters later: the position
        // in dados_ decides the order in which sub-accounts are numbered.
        for (r.First(); !r.Eof(); r.Next()) {
            Saldo s;
            s.conta = fConta.AsInt64();
            s.classif = textoDe(fClassif);
            s.tipoConta = inteiro(fTipoConta);
            s.descr = textoDe(fDescr);
            s.estab = inteiro(fEstab);
            const auto data = fData.Value();
            s.data = data.IsNull() ? fw::Data() : data.AsData();
            s.anterior = valor(fAnterior);
            s.debito = valor(fDebito);
            s.credito = valor(fCredito);
            s.movimento = valor(fMovimento);
            s.atual = valor(fAtual);
            s.semSaldoMov = inteiro(fSemSaldoMov) == 1;
            dados_.push_back(std::move(s));
        }
    }
    // Needed before the first InserirContaCtb, which finds its rows through porConta_.
    IndexarSaldos();

    const auto contas = texto("pContaCtb");
    std::string filtro;
    // The account list is user input, so an error in it is raised again as an error of the
    // parameter pContaCtb, which ties the message to its field.
    try {
        filtro = fw::FilterInterval("CONTACTB", contas, fw::TipoFiltro::Numerico, true);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pContaCtb", e.what());
    }
    // Picks the accounts of the first level: those the user's list names, in classification order.
    // Other accounts in the engine's result stay in dados_ and appear when their parent is opened.
    const auto rs = con.ExecuteQuery("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa" +
                                         filtro + " order by CLASSIFCONTA",
                                     {Variant(codigoEmpresa_)});
    grade.DisableControls();
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        InserirContaCtb(rs->Valor(i, 0).AsInt64());
    grade.EnableControls();
    // Over HTTP the tree is set open or closed as part of the run: pExibir empty or "0" opens
    // everything, another value collapses. Elsewhere the rows stay as inserted and the user opens
    // them.
    if (fw::EhHttp()) {
        if (texto("pExibir") != "0" && !texto("pExibir").empty())
            EncolherTodos();
        else
            ExpandirTodos();
    }
    grade.First();
}

// Decides whether a balance gets a row. With impSaldoZero_ everything does; otherwise rows the
// engine marked as having neither balance nor movement are left out, and in daily grouping so are
// days without debit and credit, except the first one listed. With days of 0, 100 and 0 in debits,
// the first stays to show the opening balance, the second stays for its movement and the third is
// dropped.
bool TVornDPConsultaSaldoCtb::SaldoListado(const Saldo& s, bool primeiro) const {
    if (impSaldoZero_) return true;
    if (s.semSaldoMov) return false;
    return !(tipoCons_ == kDiarioConsultaSaldoCtb && !primeiro && s.debito.IsZero() && s.credito.IsZero());
}

// Tells whether a row can be opened. The "+" mark, the sharing of row numbers and the full
// expansion all rest on this one test.
bool TVornDPConsultaSaldoCtb::Abre(int tipoConta) const {
    return tipoConta == kTipoSinteticaConsultaSaldoCtb ||
           (tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb);
}

// In monthly grouping the grid shows the last day of the month, while the balances are looked up
// by its first day. A row kept under 1 April is shown as 30 April, and code going from the grid
// back to dados_ must apply PrimeiroDiaMes first.
fw::Data TVornDPConsultaSaldoCtb::DataGrade(const Saldo& s) const {
    return tipoCons_ == kMensalConsultaSaldoCtb ? s.data.UltimoDiaMes() : s.data;
}

// Turns a pending row into column values: a balance row when lcto is null, an entry row otherwise.
// Columns it does not set keep what v held, so v must come in with nulls. The date, establishment,
// classification, account type and number written here are the grid's sort key, and OrdemDaGrade
// must build its key from the same values.
void TVornDPConsultaSaldoCtb::PreencherLinha(const LinhaPendente& p, LinhaGrade& v) {
    if (p.lcto == nullptr) {
        const auto& s = dados_[p.saldo];
        const int natureza = Natureza(s.classif);
        // "+" is closed, "-" is open and an empty text cannot be opened. Entry rows carry a blank
        // instead, so the expand and collapse actions pass over them.
        v[gControle] = Variant(std::string(!Abre(s.tipoConta) ? "" : p.aberta ? "-" : "+"));
        v[gConta] = Variant(s.conta);
        v[gTipo] = Variant(std::string(s.tipoConta == kTipoSinteticaConsultaSaldoCtb ? "S" : ""));
        v[gDescr] = Variant(s.classif + "   " + s.descr);
        v[gData] = Variant(DataGrade(s));
        v[gAnterior] = Variant(Formatado(s.anterior, natureza));
        v[gDebito] = Variant(formatoValor_.Formatar(s.debito));
        v[gCredito] = Variant(formatoValor_.Formatar(s.credito));
        v[gMovimento] = Variant(Formatado(s.movimento, natureza));
        v[gAtual] = Variant(Formatado(s.atual, natureza));
        v[gEstab] = Variant(s.estab);
        v[gTipoConta] = Variant(s.tipoConta);
        v[gClassif] = Variant(s.classif);
        v[gApelido] = Variant(Apelido(s.estab));
        v[gOrigem] = Variant(kOrigemSaldoConsultaSaldoCtb);
        v[gSeq] = Variant(p.seq);
        return;
    }
    const auto& l = *p.lcto;
    v[gControle] = Variant(std::string(" "));
    // On an entry row the account column carries the entry's key, and ExibirCadastroLcto reads it
    // from there to open the entry.
    v[gConta] = Variant(l.chave);
    v[gTipo] = Variant(std::string(" "));
    v[gDescr] = Variant(l.historico);
    v[gData] = Variant(l.data);
    v[gAnterior] = Variant(Formatado(p.anterior, p.natureza));
    // One of the two columns is filled and the other stays null, as a line here is one side of an
    // entry.
    v[l.debito ? gDebito : gCredito] = Variant(formatoValor_.Formatar(l.valor));
    // Without a nature of 1 or -1 the movement is left null.
    if (p.natureza == 1 || p.natureza == -1)
        v[gMovimento] = Variant((l.debito ? formatoDebito_ : formatoCredito_).Formatar(l.valor));
    v[gAtual] = Variant(Formatado(p.atual, p.natureza));
    v[gEstab] = Variant(l.estab);
    // Type and classification come from the day's balance row, which makes the entry sort beside
    // its account. When that balance was not found they are 0 and empty.
    v[gTipoConta] = Variant(p.dia != nullptr ? p.dia->tipoConta : 0);
    v[gClassif] = Variant(p.dia != nullptr ? p.dia->classif : std::string());
    v[gOrigem] = Variant(kOrigemLctoConsultaSaldoCtb);
    v[gApelido] = Variant(Apelido(l.estab));
    v[gSeq] = Variant(p.seq);
    v[gEmpresa] = Variant(codigoEmpresa_);
    v[gChave] = Variant(l.chave);
}

// Appends the rows one at a time and leaves the cursor on the last one, so callers that act on a
// current row save and restore its position themselves.
void TVornDPConsultaSaldoCtb::InserirPendentes(const std::vector<LinhaPendente>& pendentes) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    LinhaGrade v;
    for (const auto& p : pendentes) {
        // The buffer is reused, so it goes back to nulls for each row; otherwise a credit line
        // would keep the debit of the line before it.
        v.assign(kQtdColunasConsultaSaldoCtb, Variant());
        PreencherLinha(p, v);
        grade.Append();
        for (std::size_t c = 0; c < v.size(); ++c)
            if (!v[c].IsNull()) grade.Fields()[c].SetValue(v[c]);
        grade.Post();
    }
}

// Inserts the first-level rows of one account, one per date and establishment that SaldoListado
// accepts. An account with no balances adds nothing. Each row gets its own number from seq_.
void TVornDPConsultaSaldoCtb::InserirContaCtb(std::int64_t conta) {
    const auto [de, ate] =
        std::equal_range(porConta_.begin(), porConta_.end(), conta, PorContaConsultaSaldoCtb{});
    if (de == ate) return;
    std::vector<LinhaPendente> pendentes;
    bool primeiro = true;
    for (const auto& [chave, i] : std::span(de, ate)) {
        if (!SaldoListado(dados_[i], primeiro)) continue;
        // Cleared after a row is listed and not after one is looked at, so a skipped row does not
        // use up the exception SaldoListado makes for the first.
        primeiro = false;
        pendentes.push_back({.saldo = i, .seq = ++seq_});
    }
    InserirPendentes(pendentes);
}

void TVornDPConsultaSaldoCtb::PendentesSubConta(const std::string& classif, fw::Data data, int estab, int seq,
                                                std::vector<LinhaPendente>& saida) {
    // The caller passes the date shown in the grid, the month's last day, while the indexes are
    // keyed by the first.
    if (tipoCons_ == kMensalConsultaSaldoCtb) data = data.PrimeiroDiaMes();
    std::vector<std::size_t> filhas;
    const ChaveClassif chave{classif, data, estab};
    // The sub-accounts, and an analytic account carrying the opened classification itself.
    for (const auto* indice : {&porPai_, &analiticaPorClassif_})
        indice->ParaCada(chave, [&](std::size_t i) { filhas.push_back(i); });
    // Puts the rows of the two indexes back into the engine's order. The same row can come from
    // both when its classification is empty, as its parent key is then empty too, and unique drops
    // the repeat.
    std::sort(filhas.begin(), filhas.end());
    filhas.erase(std::unique(filhas.begin(), filhas.end()), filhas.end());
    bool primeiro = true;
    for (const auto i : filhas) {
        const auto& s = dados_[i];
        if (!SaldoListado(s, primeiro)) continue;
        primeiro = false;
        // A row that opens shares the opened row's number; every other one takes its own.
        saida.push_back({.saldo = i, .seq = Abre(s.tipoConta) ? seq : ++seq_});
    }
}

void TVornDPConsultaSaldoCtb::InserirSubContaCtb(const std::string& classif, fw::Data data, int estab,
                                                 int seq) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    // Appending moves the cursor; the bookmark brings it back to the row the user opened.
    const auto posicao = grade.GetBookmark();
    std::vector<LinhaPendente> pendentes;
    PendentesSubConta(classif, data, estab, seq, pendentes);
    InserirPendentes(pendentes);
    grade.GotoBookmark(posicao);
}

// Branch name, looked up once per establishment and run, since it is asked for on each row.
std::string TVornDPConsultaSaldoCtb::Apelido(int estab) {
    auto it = apelidos_.find(estab);
    if (it == apelidos_.end())
        it = apelidos_
                 .emplace(estab, fw::TnApelidoEstab(GetSessao().GetConexao()).Apelido(codigoEmpresa_, estab))
                 .first;
    return it->second;
}

// Builds the condition shared by the two entry queries and adds its values to valores in the order
// the placeholders appear in the text; a new condition must add both at the same point.
// Establishment 0 stands for all branches and adds no condition.
std::string TVornDPConsultaSaldoCtb::CondicaoLctos(fw::Data inicio, fw::Data fim, int estab,
                                                   std::vector<Variant>& valores) {
    auto& sessao = GetSessao();
    std::string condicao = " and L.CODIGOEMPRESA = :pEmpresa and L.DATALCTOCTB between :pInicio and :pFim";
    valores.emplace_back(codigoEmpresa_);
    valores.emplace_back(inicio);
    valores.emplace_back(fim);
    if (estab != 0) {
        condicao += " and L.CODIGOESTAB = :pEstab";
        valores.emplace_back(estab);
    }
    // The entries the user's filter hides are no part of the engine's balances either.
    if (fw::FiltroLctoCtbAtivo(sessao)) {
        auto exclusao = fw::ExcluirFiltroLctoCtb(fw::CarregarFiltroLctoCtbAtivo(sessao), "L", "pFiltro");
        condicao += exclusao.condicao;
        for (auto& par : exclusao.valores)
            valores.push_back(std::move(par.second));
    }
    return condicao;
}

// Reads the entries of one account on one day straight from the database. Debit and credit
// accounts are separate columns of LCTOCTB, so the query is a union of two halves; an entry with
// the same account on both sides yields two lines.
std::vector<TVornDPConsultaSaldoCtb::LctoDia> TVornDPConsultaSaldoCtb::LerLctos(std::int64_t conta,
                                                                                fw::Data data, int estab) {
    std::vector<Variant> valores;
    // {LADO} is a placeholder for the column name, replaced by CONTACTBDEB in one half and
    // CONTACTBCRED in the other. The parameters have the same names in both halves, so valores
    // holds each value once.
    const auto condicao = CondicaoLctos(data, data, estab, valores) + " and L.{LADO} = :pConta";
    valores.emplace_back(conta);
    // The side is told by a constant column: 'D' for the debit half, 'C' for the credit half.
    const auto lado = [&](const std::string& coluna, const std::string& origem) {
        return "select L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, " + origem +
               " ORIGEM, L.VALORLCTOCTB, L.COMPLHIST, H.DESCRHISTCTB from LCTOCTB L left join HISTORICOCTB H "
               "on H.CODIGOHISTCTB = L.CODIGOHISTCTB where L." +
               coluna + " is not null " + fw::TrocarFiltroNoSQL(condicao, "{LADO}", coluna);
    };
    // Debits before credits, each in key order.
    auto cmd = GetSessao().GetConexao().Preparar(lado("CONTACTBDEB", "'D'") + " union all " +
                                                 lado("CONTACTBCRED", "'C'") + " order by 3, 4 desc, 1");
    cmd->BindTodos(valores);
    cmd->Abrir();
    std::vector<LctoDia> lctos;
    const auto texto = [&](std::size_t c) { return cmd->IsNull(c) ? std::string() : cmd->GetTexto(c); };
    while (cmd->Proximo())
        lctos.push_back({.conta = conta,
                         .chave = cmd->GetInt64(0),
                         .estab = cmd->IsNull(1) ? 0 : static_cast<int>(cmd->GetInt64(1)),
                         .data = cmd->Valor(2).AsData(),
                         .debito = texto(3) == "D",
                         .valor = cmd->IsNull(4) ? Decimal() : cmd->GetDecimal(4),
                         .historico = fw::MontarHist(texto(6), texto(5))});
    return lctos;
}

// The key CarregarLctosPeriodo sorts by and LctosDoDia searches by. Without related branches the
// establishment is taken as 0, so a day's entries from different branches fall under one key.
std::tuple<std::int64_t, fw::Data, int> TVornDPConsultaSaldoCtb::ChaveDia(const LctoDia& l) const {
    return {l.conta, l.data, relacionarFiliais_ ? l.estab : 0};
}

// Spares a full expansion one query per account and day. The result is a snapshot that
// ExpandirTodos drops when it finishes.
void TVornDPConsultaSaldoCtb::CarregarLctosPeriodo() {
    // The period's entries read once, each entry once for both its sides, kept by account, day and (with
    // related branches, the only rows that open then) establishment; within a day debits before credits,
    // each in key order, as a day read alone comes.
    std::vector<Variant> valores;
    const auto condicao = CondicaoLctos(inicio_, fim_, 0, valores);
    auto cmd = GetSessao().GetConexao().Preparar(
        "select L.CONTACTBDEB, L.CONTACTBCRED, L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.VALORLCTOCTB, "
        "L.COMPLHIST, H.DESCRHISTCTB from LCTOCTB L left join HISTORICOCTB H on H.CODIGOHISTCTB = "
        "L.CODIGOHISTCTB where (L.CONTACTBDEB is not null or L.CONTACTBCRED is not null)" +
        condicao);
    cmd->BindTodos(valores);
    cmd->Abrir();
    auto& lctos = lctosPeriodo_.emplace();
    const auto texto = [&](std::size_t c) { return cmd->IsNull(c) ? std::string() : cmd->GetTexto(c); };
    while (cmd->Proximo()) {
        LctoDia l{.chave = cmd->GetInt64(2),
                  .estab = cmd->IsNull(3) ? 0 : static_cast<int>(cmd->GetInt64(3)),
                  .data = cmd->Valor(4).AsData(),
                  .valor = cmd->IsNull(5) ? Decimal() : cmd->GetDecimal(5),
                  .historico = fw::MontarHist(texto(7), texto(6))};
        // An entry with both accounts makes two lines: a copy for the debit, then the original
        // moved for the credit. With the debit side alone it is moved at once and the rest
        // skipped; with the credit side alone this block is skipped.
        if (!cmd->IsNull(0)) {
            l.conta = cmd->GetInt64(0);
            l.debito = true;
            if (cmd->IsNull(1)) {
                lctos.push_back(std::move(l));
                continue;
            }
            lctos.push_back(l);
        }
        l.conta = cmd->GetInt64(1);
        l.debito = false;
        lctos.push_back(std::move(l));
    }
    // Sorted by key alone, then moved into place once: the sides carry their history texts.
    using Chave = std::tuple<std::tuple<std::int64_t, fw::Data, int>, bool, std::int64_t, std::size_t>;
    std::vector<Chave> chaves;
    chaves.reserve(lctos.size());
    // The flag is negated because false sorts before true, which puts debits first. The position
    // comes last: it settles ties and tells where to take the line from. Positions are unique, so
    // no line is moved twice.
    for (std::size_t i = 0; i < lctos.size(); ++i)
        chaves.emplace_back(ChaveDia(lctos[i]), !lctos[i].debito, lctos[i].chave, i);
    std::sort(chaves.begin(), chaves.end());
    std::vector<LctoDia> ordenados;
    ordenados.reserve(lctos.size());
    for (const auto& c : chaves)
        ordenados.push_back(std::move(lctos[std::get<3>(c)]));
    lctos = std::move(ordenados);
}

// Gives the entries behind one balance row, from the period already in memory or by a query. The
// span points into lctosPeriodo_ or into lidos, so the caller must keep lidos alive and unchanged
// for as long as it uses the span or rows made from it.
std::span<const TVornDPConsultaSaldoCtb::LctoDia>
TVornDPConsultaSaldoCtb::LctosDoDia(std::int64_t conta, fw::Data data, int estab,
                                    std::vector<LctoDia>& lidos) {
    // Without related branches a day's balance row of one branch is not kept apart: it is read.
    if (lctosPeriodo_ && (relacionarFiliais_ || estab == 0)) {
        using Chave = std::tuple<std::int64_t, fw::Data, int>;
        // Compares a line with a key in both directions, as equal_range needs. The lines are
        // sorted by this key first, so those of one day are adjacent, and a day without entries
        // gives an empty span.
        struct PorDia {
            const TVornDPConsultaSaldoCtb* dp;
            bool operator()(const LctoDia& l, const Chave& c) const { return dp->ChaveDia(l) < c; }
            bool operator()(const Chave& c, const LctoDia& l) const { return c < dp->ChaveDia(l); }
        };
        const auto [de, ate] = std::equal_range(lctosPeriodo_->begin(), lctosPeriodo_->end(),
                                                Chave(conta, data, estab), PorDia{this});
        return {de, ate};
    }
    lidos = LerLctos(conta, data, estab);
    return lidos;
}

// Turns entries into rows with a running balance that starts from the day's previous balance, or
// from zero when that day has no balance row. The rows keep pointers to the entries, so the
// entries must outlive them.
void TVornDPConsultaSaldoCtb::PendentesLcto(std::span<const LctoDia> lctos, std::int64_t conta, fw::Data data,
                                            int estab, const std::string& classif, int seq,
                                            std::vector<LinhaPendente>& saida) {
    LinhaPendente p{.natureza = Natureza(classif), .seq = seq};
    if (const auto* dia = SaldoDaChave({conta, data, estab})) {
        p.dia = dia;
        p.atual = dia->anterior;
    }
    for (const auto& l : lctos) {
        p.lcto = &l;
        p.anterior = p.atual;
        // Debits raise the balance in nature 1 and lower it in nature -1. From 100, a debit of 30
        // and a credit of 50 give 130 and 80 in nature 1, but 70 and 120 in nature -1. With nature
        // 0 the balance does not move.
        if (p.natureza == 1 || p.natureza == -1)
            p.atual += (l.debito == (p.natureza == 1)) ? l.valor : -l.valor;
        saida.push_back(p);
    }
}

void TVornDPConsultaSaldoCtb::InserirLctoContaCtb(std::int64_t conta, fw::Data data, int estab,
                                                  const std::string& classif, int seq) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    const auto posicao = grade.GetBookmark();
    // Holds the entries when they are read from the database. It has to live until
    // InserirPendentes is done, since the pending rows point into it.
    std::vector<LctoDia> lidos;
    std::vector<LinhaPendente> pendentes;
    PendentesLcto(LctosDoDia(conta, data, estab, lidos), conta, data, estab, classif, seq, pendentes);
    InserirPendentes(pendentes);
    grade.GotoBookmark(posicao);
}

void TVornDPConsultaSaldoCtb::ExcluirLctoContaCtb(int seq) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    // The opened balance row is not an entry row, so it survives the deletion and the bookmark can
    // return to it.
    const auto posicao = grade.GetBookmark();
    for (grade.Last(); !grade.Bof();) {
        if (grade.FieldByName("ORIGEMDADO").AsInt64() == kOrigemLctoConsultaSaldoCtb &&
            grade.FieldByName("SEQ").AsInt64() == seq) {
            // Deleting already moves the cursor, so Prior is skipped and the row now current is
            // tested next. An emptied grid has to leave the loop here, and a cursor past the end
            // is brought back to the last row.
            grade.Delete();
            if (grade.IsEmpty()) break;
            if (grade.Eof()) grade.Last();
            continue;
        }
        grade.Prior();
    }
    grade.GotoBookmark(posicao);
}

void TVornDPConsultaSaldoCtb::ExcluirSubContaCtb(const std::string& classif, fw::Data data, int estab) {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    // The collapsed row is not below its own classification, so it is not deleted and the bookmark
    // stays usable.
    const auto posicao = grade.GetBookmark();
    // Below the classification, level by level: collapsing 1.1 leaves 1.10 alone.
    const auto abaixo = [&](const std::string& c) {
        return c.size() > classif.size() && c.starts_with(classif + ".");
    };
    for (grade.Last(); !grade.Bof();) {
        const auto c = grade.FieldByName("CLASSIFCONTA").IsNull()
                           ? std::string()
                           : grade.FieldByName("CLASSIFCONTA").AsString();
        const auto origem = grade.FieldByName("ORIGEMDADO").AsInt64();
        const auto dataLinha = grade.FieldByName("DATASALDO").AsData();
        bool apagar = false;
        if (origem == kOrigemSaldoConsultaSaldoCtb)
            apagar = abaixo(c) && dataLinha == data && grade.FieldByName("CODIGOESTAB").AsInt64() == estab;
        else if (origem == kOrigemLctoConsultaSaldoCtb)
            apagar = (abaixo(c) || c == classif) && dataLinha == data;
        if (apagar) {
            grade.Delete();
            if (grade.IsEmpty()) break;
            if (grade.Eof()) grade.Last();
            continue;
        }
        grade.Prior();
    }
    grade.GotoBookmark(posicao);
}

// Opens the current row if it shows "+", and does nothing on a row already open, a leaf or an
// entry.
void TVornDPConsultaSaldoCtb::ExpandirItem() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty() || grade.FieldByName("CONTROLE").AsString() != "+") return;
    // The row's values are copied out first, because the insertions below move the cursor away
    // from it.
    const auto tipoConta = grade.FieldByName("TIPOCONTA").AsInt64();
    const auto classif = grade.FieldByName("CLASSIFCONTA").AsString();
    const auto data = grade.FieldByName("DATASALDO").AsData();
    const int estab = static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64());
    const int seq = static_cast<int>(grade.FieldByName("SEQ").AsInt64());
    const auto conta = grade.FieldByName("CONTACTB").AsInt64();
    if (grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb) return;
    if (tipoConta == kTipoSinteticaConsultaSaldoCtb) {
        // The mark changes before the new rows go in, while the cursor is still on the opened row.
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("-")));
        grade.Post();
        InserirSubContaCtb(classif, data, estab, seq);
    } else if (tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb) {
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("-")));
        grade.Post();
        // With related branches, a row of establishment 0 belongs to no single branch, so it is
        // marked open but gets no entry lines; those come under the branches' own rows.
        if (!(relacionarFiliais_ && estab == 0)) InserirLctoContaCtb(conta, data, estab, classif, seq);
    }
}

// Reverse of ExpandirItem: the mark goes back to "+" and the rows below are deleted. A synthetic
// row removes its whole subtree, including levels opened further down, so opening it again starts
// with one level.
void TVornDPConsultaSaldoCtb::EncolherItem() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty() || grade.FieldByName("CONTROLE").AsString() != "-") return;
    if (grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb) return;
    const auto tipoConta = grade.FieldByName("TIPOCONTA").AsInt64();
    const auto classif = grade.FieldByName("CLASSIFCONTA").AsString();
    const auto data = grade.FieldByName("DATASALDO").AsData();
    const int estab = static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64());
    const int seq = static_cast<int>(grade.FieldByName("SEQ").AsInt64());
    if (tipoConta == kTipoSinteticaConsultaSaldoCtb) {
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("+")));
        grade.Post();
        ExcluirSubContaCtb(classif, data, estab);
    } else if (tipoConta == kTipoAnaliticaConsultaSaldoCtb && tipoCons_ == kDiarioConsultaSaldoCtb) {
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("+")));
        grade.Post();
        // Same exception as in ExpandirItem, where such a row received no entry lines.
        if (!(relacionarFiliais_ && estab == 0)) ExcluirLctoContaCtb(seq);
    }
}

// Opens the tree down to its last level. In daily grouping the period's entries are loaded first,
// since the analytic rows open too and would otherwise cost a query each.
void TVornDPConsultaSaldoCtb::ExpandirTodos() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active()) return;
    grade.DisableControls();
    Progresso().Iniciar(0, "Expandir todos...");
    if (tipoCons_ == kDiarioConsultaSaldoCtb) CarregarLctosPeriodo();
    // A later single expansion reads its day afresh.
    struct Esquecer {
        std::optional<std::vector<LctoDia>>& lctos;
        ~Esquecer() { lctos.reset(); }
    } esquecer{lctosPeriodo_};
    // The fast path computes the visiting order itself from the default sort key, so it is valid
    // only while the grid is unfiltered and sorted by that key. With a filter or another index,
    // the rows are opened one by one through the grid.
    if (!grade.Filtered() && grade.IndexName().empty() &&
        grade.IndexFieldNames() == IndiceGradeConsultaSaldoCtb(relacionarFiliais_)) {
        ExpandirTodosDeUmaVez();
    } else {
        // Rows an expansion inserts lie after the row that opened them, so they are visited too.
        for (grade.First(); !grade.Eof(); grade.Next())
            if (grade.FieldByName("CONTROLE").AsString() == "+") ExpandirItem();
    }
    grade.EnableControls();
    grade.First();
}

// The same walk as expanding each "+" row in the grid's order, played over the rows' keys: every row an
// expansion makes sorts after the row that opened it, so the rows still to open, taken smallest first,
// come in the order the grid would visit them, and the rows made come in the order it would insert them.
// The new rows then enter the grid at once.
void TVornDPConsultaSaldoCtb::ExpandirTodosDeUmaVez() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    struct Aberta {
        // The grid's key, then the order the row entered it.
        std::tuple<std::tuple<bool, fw::Data, int, std::string, int, int, int>, std::size_t> chave;
        std::int64_t conta = 0;
        int tipoConta = 0;
        int estab = 0;
        int seq = 0;
        const fw::Data& data() const { return std::get<1>(std::get<0>(chave)); }
        const std::string& classif() const { return std::get<3>(std::get<0>(chave)); }
        // The queue uses std::greater, so the smallest key comes out first. The order of entry
        // settles equal keys as the grid would, with the earlier row first.
        bool operator>(const Aberta& o) const { return chave > o.chave; }
    };
    const auto aberta = [this](std::optional<fw::Data> data, std::int64_t conta, int tipoConta,
                               std::string classif, int estab, int seq, std::size_t ordem) {
        return Aberta{.chave = {ChaveGrade(data, estab, std::move(classif), tipoConta, seq), ordem},
                      .conta = conta,
                      .tipoConta = tipoConta,
                      .estab = estab,
                      .seq = seq};
    };
    std::priority_queue<Aberta, std::vector<Aberta>, std::greater<>> aAbrir;
    std::size_t ordem = 0;
    // Gathers the closed rows already in the grid and marks them open. CONTROLE is not part of the
    // index, so posting it does not move the row during the walk. Afterwards ordem equals the
    // number of rows, and new rows are numbered on from there: with 3 rows in the grid, novas[0]
    // gets 3.
    for (grade.First(); !grade.Eof(); grade.Next(), ++ordem) {
        const auto tipoConta = static_cast<int>(grade.FieldByName("TIPOCONTA").AsInt64());
        if (grade.FieldByName("CONTROLE").AsString() != "+" ||
            grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb || !Abre(tipoConta))
            continue;
        const auto& classif = grade.FieldByName("CLASSIFCONTA");
        const auto& data = grade.FieldByName("DATASALDO");
        aAbrir.push(aberta(data.IsNull() ? std::nullopt : std::optional(data.AsData()),
                           grade.FieldByName("CONTACTB").AsInt64(), tipoConta,
                           classif.IsNull() ? std::string() : classif.AsString(),
                           static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64()),
                           static_cast<int>(grade.FieldByName("SEQ").AsInt64()), ordem));
        grade.Edit();
        grade.FieldByName("CONTROLE").SetValue(Variant(std::string("-")));
        grade.Post();
    }
    std::vector<LinhaPendente> novas;
    novas.reserve(dados_.size() + (lctosPeriodo_ ? lctosPeriodo_->size() : 0));
    // Days read apart (a branch's day without related branches) stay here while their rows wait.
    std::vector<std::vector<LctoDia>> guardados;
    while (!aAbrir.empty()) {
        // Taken as a copy, because pop destroys the element and its fields are still used below.
        const auto a = aAbrir.top();
        aAbrir.pop();
        const auto inicio = novas.size();
        if (a.tipoConta == kTipoSinteticaConsultaSaldoCtb) {
            // Row numbers are handed out here, so the order in which the queue gives up its rows
            // also decides their SEQ, and with it their place in the grid.
            PendentesSubConta(a.classif(), a.data(), a.estab, a.seq, novas);
        } else if (!(relacionarFiliais_ && a.estab == 0)) {
            std::vector<LctoDia> lidos;
            PendentesLcto(LctosDoDia(a.conta, a.data(), a.estab, lidos), a.conta, a.data(), a.estab,
                          a.classif(), a.seq, novas);
            // The rows just made point into lidos. Moving a vector hands over its buffer, so the
            // pointers stay valid, also when guardados itself grows.
            if (!lidos.empty()) guardados.push_back(std::move(lidos));
        }
        // Looks at the rows this opening has just made and queues those that can open in turn.
        // They are marked open right away because they will be opened before they reach the grid.
        for (auto n = inicio; n < novas.size(); ++n) {
            auto& f = novas[n];
            if (f.lcto != nullptr || !Abre(dados_[f.saldo].tipoConta)) continue;
            const auto& s = dados_[f.saldo];
            aAbrir.push(aberta(DataGrade(s), s.conta, s.tipoConta, s.classif, s.estab, f.seq, ordem + n));
            f.aberta = true;
        }
    }
    // Rows were made in visiting order, while the grid takes them in sort order; emOrdem[i] is the
    // position in novas of the row that goes in as number i.
    const auto emOrdem = OrdemDaGrade(novas);
    grade.AcrescentarLinhas(
        novas.size(), [&](std::size_t i, std::vector<Variant>& v) { PreencherLinha(novas[emOrdem[i]], v); });
}

// The new rows in the grid's order (ties in the order they were made), so the grid merges them with its
// rows instead of sorting the whole tree again.
std::vector<std::size_t>
TVornDPConsultaSaldoCtb::OrdemDaGrade(const std::vector<LinhaPendente>& novas) const {
    // Must yield the same values PreencherLinha writes into the index columns, including 0 and
    // empty text for an entry whose day has no balance row. The classification is a view into
    // dados_, so no text is copied.
    const auto chave = [this](const LinhaPendente& p) {
        if (p.lcto == nullptr) {
            const auto& s = dados_[p.saldo];
            return ChaveGrade(DataGrade(s), s.estab, std::string_view(s.classif), s.tipoConta, p.seq);
        }
        const auto* dia = p.dia;
        return ChaveGrade(p.lcto->data, p.lcto->estab,
                          dia != nullptr ? std::string_view(dia->classif) : std::string_view(),
                          dia != nullptr ? dia->tipoConta : 0, p.seq);
    };
    using Chave = decltype(chave(novas.front()));
    std::vector<Chave> chaves;
    chaves.reserve(novas.size());
    for (const auto& p : novas)
        chaves.push_back(chave(p));
    std::vector<std::size_t> ordem(novas.size());
    // Sorts positions and leaves the rows where they are. If rows 0 and 2 share a key and row 1
    // has a smaller one, the result is 1, 0, 2; the stable sort keeps 0 ahead of 2.
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return chaves[a] < chaves[b]; });
    return ordem;
}

// Closing a row deletes what lies below it and returns to that row, so Next goes on to the row
// after its subtree.
void TVornDPConsultaSaldoCtb::EncolherTodos() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active()) return;
    grade.DisableControls();
    Progresso().Iniciar(0, "Encolhendo todos...");
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("CONTROLE").AsString() == "-") EncolherItem();
    grade.EnableControls();
    grade.First();
}

// Opens the entry of the current line. Any other row only gets the warning, because on a balance
// row CONTACTB holds an account and not an entry key.
void TVornDPConsultaSaldoCtb::ExibirCadastroLcto() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty() ||
        grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemLctoConsultaSaldoCtb ||
        grade.FieldByName("CONTACTB").IsNull()) {
        fw::nMessageDlg(
            "Não é possível exibir o cadastro do lançamento! Selecione uma linha do tipo lançamento "
            "contábil.",
            fw::TipoDialogo::Aviso, {"Ok"});
        return;
    }
    AbrirLctoCtb(GetSessao(), grade.FieldByName("CONTACTB").AsInt64(), kTagLctoConsultaSaldoCtb);
}

// Extra condition for the account lookup. Balance type 1 gives LN and LF; any other gives LN and
// LS.
std::string TVornDPConsultaSaldoCtb::FiltroContasDoTipoSaldo() const {
    // Entries of both books plus the chosen one: corporate "LS", fiscal "LF".
    return "TIPOCONTROLECONTABIL in (" + fw::ValorParaFiltro(Variant(std::string("LN"))) + ", " +
           fw::ValorParaFiltro(Variant(std::string(tipoSaldoUltimo_ == 1 ? "LF" : "LS"))) + ")";
}

// Adds the actions and adapts the parameters to the company and environment. The base class goes
// first.
void TVornDPConsultaSaldoCtb::DepoisConfigurar() {
    TnDMPowerParamGrid::DepoisConfigurar();
    auto& cadastro = AddAction("miCadastroLctoCtb", "Exibir Cadastro do Lançamento",
                               [this](fw::TnAction&) { ExibirCadastroLcto(); });
    cadastro.SetHint("Cadastro do Lançamentos");
    cadastro.SetAtalho("Ctrl+Enter");
    AddAction("miExpandirItem", "Expandir Item", [this](fw::TnAction&) { ExpandirItem(); });
    AddAction("miExpandirTodos", "Expandir Todos", [this](fw::TnAction&) { ExpandirTodos(); });
    AddAction("miEncolherItem", "Encolher Item", [this](fw::TnAction&) { EncolherItem(); });
    AddAction("miEncolherTodos", "Encolher Todos", [this](fw::TnAction&) { EncolherTodos(); });
    auto& relatorio =
        AddAction("actExibirRelatorioSaldoCtb", "Relatório", [this](fw::TnAction&) { ImprimirSaldos(); });
    relatorio.SetHint("Imprimir Dados da Consulta");
    relatorio.SetAtalho("F6");
    // The actions published for the result are those that work on its current row.
    for (const char* acao : {"miCadastroLctoCtb", "miExpandirItem", "miEncolherItem"})
        PublicarAcaoResultado(acao);
    auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
    // At this point no company has been typed yet, so the active one decides whether the balance
    // type is shown and required. ExecutarProcesso asks again for the company actually chosen.
    ifrs.SetCodigoEmpresa(static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva")));
    const bool optante = ifrs.GetEhOptanteIFRS();
    Param("pTipoSaldoCtb").SetVisivel(optante);
    Param("pTipoSaldoCtb").SetRequerido(optante);
    // The filter is given as a function, so its text is built from tipoSaldoUltimo_ at the time it
    // is called and not fixed here.
    if (optante) Param("pContaCtb").SetFiltroExtra([this] { return FiltroContasDoTipoSaldo(); });
    Param("pExibir").SetVisivel(fw::EhCloud());
}

// Prints the balance rows now in the grid, so what the user has opened or closed decides what is
// printed. Returns nullopt when there is nothing to print or the user cancels.
std::optional<std::filesystem::path> TVornDPConsultaSaldoCtb::ImprimirSaldos() {
    auto& grade = Resultado(kGradeConsultaSaldoCtb);
    if (!grade.Active() || grade.IsEmpty()) return std::nullopt;
    // The loop below walks the same grid the user is looking at, hence the preserved position.
    const fw::PosicaoPreservada posicao(grade);
    try {
        // Each visible balance row, in the grid's order, with its unformatted amounts.
        fw::TnClientDataSet relatorio("cdsRelatorio");
        relatorio.AddField("CONTACTB", fw::TipoCampo::Largeint);
        relatorio.AddField("CLASSIFCONTA", fw::TipoCampo::String, 30);
        relatorio.AddField("TIPOCONTA", fw::TipoCampo::Smallint);
        relatorio.AddField("DESCRCONTA", fw::TipoCampo::String, 300);
        relatorio.AddField("CODIGOESTAB", fw::TipoCampo::Smallint);
        relatorio.AddField("DATASALDO", fw::TipoCampo::Date);
        for (const char* campo : {"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO", "SALDOATUAL"})
            relatorio.AddField(campo, fw::TipoCampo::FMTBcd, 18, 2);
        relatorio.CreateDataSet();
        relatorio.LogChanges(false);
        for (grade.First(); !grade.Eof(); grade.Next()) {
            if (grade.FieldByName("ORIGEMDADO").AsInt64() != kOrigemSaldoConsultaSaldoCtb) continue;
            auto data = grade.FieldByName("DATASALDO").AsData();
            // Back from the shown month end to the first day, under which dados_ keeps the
            // balance; without this, monthly rows would not be found.
            if (tipoCons_ == kMensalConsultaSaldoCtb) data = data.PrimeiroDiaMes();
            // The grid has the amounts as formatted text, so the numbers are fetched from dados_
            // by the row's key. A row without a match is left out of the report.
            const auto* saldo = SaldoDaChave({grade.FieldByName("CONTACTB").AsInt64(), data,
                                              static_cast<int>(grade.FieldByName("CODIGOESTAB").AsInt64())});
            if (saldo == nullptr) continue;
            const auto& s = *saldo;
            relatorio.Append();
            relatorio.FieldByName("CONTACTB").SetValue(Variant(s.conta));
            relatorio.FieldByName("CLASSIFCONTA").SetValue(Variant(s.classif));
            relatorio.FieldByName("TIPOCONTA").SetValue(Variant(s.tipoConta));
            relatorio.FieldByName("DESCRCONTA").SetValue(Variant(s.descr));
            relatorio.FieldByName("CODIGOESTAB").SetValue(Variant(s.estab));
            relatorio.FieldByName("DATASALDO").SetValue(Variant(s.data));
            relatorio.FieldByName("SALDOANTERIOR").SetValue(Variant(s.anterior));
            relatorio.FieldByName("DEBITO").SetValue(Variant(s.debito));
            relatorio.FieldByName("CREDITO").SetValue(Variant(s.credito));
            relatorio.FieldByName("MOVIMENTO").SetValue(Variant(s.movimento));
            relatorio.FieldByName("SALDOATUAL").SetValue(Variant(s.atual));
            relatorio.Post();
        }
        if (relatorio.IsEmpty()) return std::nullopt;
        // The answer is the button's position: 0 graphic, 1 text. Cancel or any other answer ends
        // without a report.
        const int modo =
            fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                            {"Gráfico", "Texto", "Cancelar"}, "TVornDPConsultaSaldoCtb.ModoImpressao");
        if (modo != 0 && modo != 1) return std::nullopt;
        const auto texto = [this](const char* alias) { return Param(alias).GetAsString(); };
        // The report reaches the rows through this reference, so it and the data set must stay
        // alive until ShowReport returns.
        fw::ReferenciaRelatorio referencia(GetSessao(), relatorio);
        // The mode chosen decides the output, as in the entry consultation's report.
        fw::ParesRelatorio pares{{"ReportFor", modo == 0 ? "1" : "2"}};
        for (const char* alias : {"pDataInicial", "pDataFinal", "pImpSaldoZero", "pRelacionarFiliais"})
            pares.emplace_back(alias, texto(alias));
        pares.emplace_back("pImpCtaAnalitica", "1");
        for (const char* alias : {"pTipoCons", "pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pCodigoMoeda"})
            pares.emplace_back(alias, texto(alias));
        pares.emplace_back("pClientRefer", referencia.Texto());
        return fw::ShowReport(GetSessao(), "VornRRSaldoCtb", pares);
    } catch (const fw::EPerguntaSemResposta&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") + e.what());
    }
}

// Registers the class by name while the program loads. It uses kDeclDPConsultaSaldoCtb, which is
// initialised earlier because it stands higher in the same source file, so it has to stay below
// that declaration.
static const fw::RegistrarClasse<TVornDPConsultaSaldoCtb> regDPConsultaSaldoCtb{
    kClasseDPConsultaSaldoCtb, "TnDMPowerParamGrid",
    fw::AcoesDoProcesso(kDeclDPConsultaSaldoCtb, kClasseDPConsultaSaldoCtb)};

} // namespace vorn
