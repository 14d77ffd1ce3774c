/*
 * Keeps the split of a programmed-entry line's account over cost centres within its percentage
 * limit. While the user edits, the total is built by reading the saved rows, replaying the pending
 * changes over them and adding the row on screen. During the save, the groups touched are
 * collected from the change log, their parent lines are locked and the written totals are read
 * again. Both paths identify a split by the same four key values and use the same read and sum
 * helpers. The accounting and managerial values set by the opener serve separately, to prefill a
 * new row and to decide whether closing needs a confirmation.
 */
#include "core/standard_chart/VornDMTabelaLctoProgEspecCentroCusto_U.h"

#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/RegrasRateioCentroCusto.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kPercentualLctoProgCC = "PERCENTUAL";
constexpr const char* kCentroLctoProgCC = "CODIGOCENTROCUSTO";
constexpr const char* kContaLctoProgCC = "CONTACTB";
// The fields that tell one split apart: a line's account.
constexpr std::array<const char*, 4> kGrupoLctoProgCC{"CODIGOEMPRESA", "CODIGOLCTOPROG", "SEQUENCIA",
                                                      kContaLctoProgCC};
constexpr const char* kCaptionLctoProgCC = "Lançamentos Programados Específicos Centro Custo";

// Starts from the shared sequence definition and turns numbering off: the value must name an
// existing line of the entry, as the foreign key demands, so a generated number would be wrong.
// The lookup classes and link fields point to that line's screen.
fw::TnFieldDefinicao SequenciaLctoProgCC() {
    auto sequencia = fw::GetDefinicao("SEQSMALLINT");
    sequencia.autoIncrementar = false;
    sequencia.classeConsulta = "VornDCTabelaLctoProgEspecDet";
    sequencia.classeCadastro = "VornDMTabelaLctoProgEspecDet";
    sequencia.camposChave = "CodigoEmpresa;CodigoLctoProg;Sequencia";
    sequencia.camposLigacao = "CODIGOEMPRESA;CODIGOLCTOPROG;SEQUENCIA";
    return sequencia;
}

// The cost centre closes the key, so it can occur only once within an account of a line. The code
// below relies on this when it holds a split as a map from centre to percentage.
const fw::DeclaracaoTela kDeclLctoProgEspecCentroCusto{
    .tabela = "TABLCTOCTBPROGESPECCENCUSTO",
    .caption = kCaptionLctoProgCC,
    .chave = "CODIGOEMPRESA;CODIGOLCTOPROG;SEQUENCIA;CONTACTB;CODIGOCENTROCUSTO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOLCTOPROG", .dicionario = "CODIGOLCTOPROGESPEC", .required = true},
               fw::CampoDefinido("SEQUENCIA", SequenciaLctoProgCC()),
               {.nome = kContaLctoProgCC, .required = true},
               {.nome = kCentroLctoProgCC, .required = true},
               fw::CampoDefinido(kPercentualLctoProgCC, {.caption = "Percentual",
                                                         .hint = "Percentual",
                                                         .tipo = fw::TipoCampo::FMTBcd,
                                                         .precisao = 18,
                                                         .escala = 2,
                                                         .displayFormat = "##0.00"})},
    .verificaSelecao = "CODIGOEMPRESA",
    // A split belongs to its line: it goes when the line goes.
    .chavesEstrangeiras = {{.nome = "FK_TABLCTOPROGESPECCC_LINHA",
                            .colunas = {"CODIGOEMPRESA", "CODIGOLCTOPROG", "SEQUENCIA"},
                            .tabelaRef = "TABLCTOCTBPROGESPECDET",
                            .colunasRef = {"CODIGOEMPRESA", "CODIGOLCTOPROG", "SEQUENCIA"},
                            .cascata = true}},
    .menus = {{.categoria = "01 Cadastros\\02 Plano de Contas Específico",
               .caption = kCaptionLctoProgCC,
               .ordem = 36,
               .controlaDireito = false,
               .criarMenu = false,
               .separador = true}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCTabelaLctoProgEspecCentroCusto",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              .caption = kCaptionLctoProgCC})}},
};

// Null matches nothing, not even another null, so a row with an incomplete key belongs to no
// split. Comparison is by integer value.
bool MesmoValorLctoProgCC(const Variant& a, const Variant& b) {
    return !a.IsNull() && !b.IsNull() && a.AsInt64() == b.AsInt64();
}

// Where a split's fields sit in a change of the log.
struct PosicoesLctoProgCC {
    // Change records carry plain value lists, so fields must be reached by position. An index
    // stays 0 when its name is not found, hence the dataset must contain all the key fields and
    // the percentage.
    std::array<std::size_t, 4> grupo{};
    std::size_t centro = 0, percentual = 0;

    explicit PosicoesLctoProgCC(fw::TnClientDataSet& ds) {
        for (std::size_t i = 0; i < ds.Fields().size(); ++i) {
            const auto& nome = ds.Fields()[i].Nome();
            for (std::size_t g = 0; g < kGrupoLctoProgCC.size(); ++g)
                if (fw::MesmoTexto(nome, kGrupoLctoProgCC[g])) grupo[g] = i;
            if (fw::MesmoTexto(nome, kCentroLctoProgCC)) centro = i;
            if (fw::MesmoTexto(nome, kPercentualLctoProgCC)) percentual = i;
        }
    }
    // An empty list means that side of the change has no values, and it belongs to no group.
    // Otherwise all four key values must match.
    bool DoGrupo(const std::vector<Variant>& valores, const std::array<Variant, 4>& chave) const {
        if (valores.empty()) return false;
        for (std::size_t g = 0; g < chave.size(); ++g)
            if (!MesmoValorLctoProgCC(valores[grupo[g]], chave[g])) return false;
        return true;
    }
};

using PercentuaisLctoProgCC = std::map<std::int64_t, fw::Decimal>;

// An incomplete key gives an empty split without running the query, as happens on a new row whose
// account is not yet chosen.
PercentuaisLctoProgCC LerSplitLctoProgCC(fw::Conexao& con, const std::array<Variant, 4>& chave) {
    PercentuaisLctoProgCC percentuais;
    for (const auto& v : chave)
        if (v.IsNull()) return percentuais;
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOCENTROCUSTO, PERCENTUAL FROM TABLCTOCTBPROGESPECCENCUSTO WHERE "
                        "CODIGOEMPRESA = :pEmpresa AND CODIGOLCTOPROG = :pLcto AND SEQUENCIA = :pSeq "
                        "AND CONTACTB = :pConta",
                        {chave[0], chave[1], chave[2], chave[3]});
    // A null percentage is kept as zero, so the centre is present in the map but adds nothing to
    // the total.
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        percentuais[rs->Valor(i, 0).AsInt64()] =
            rs->Valor(i, 1).IsNull() ? fw::Decimal() : rs->Valor(i, 1).AsDecimal();
    return percentuais;
}

fw::Decimal SomarLctoProgCC(const PercentuaisLctoProgCC& percentuais) {
    fw::Decimal total;
    for (const auto& [centro, percentual] : percentuais)
        total += percentual;
    return total;
}

fw::Decimal PercentualLctoProgCC(const fw::TnField& campo) {
    return campo.IsNull() ? fw::Decimal() : campo.Value().AsDecimal();
}

// The values follow the order of kGrupoLctoProgCC, which the query parameters and
// PosicoesLctoProgCC also depend on. Reordering that array means changing the query arguments too.
std::array<Variant, 4> ChaveLctoProgCC(fw::TnClientDataSet& ds) {
    std::array<Variant, 4> chave;
    for (std::size_t g = 0; g < kGrupoLctoProgCC.size(); ++g)
        chave[g] = ds.FieldByName(kGrupoLctoProgCC[g]).Value();
    return chave;
}

} // namespace

const char* TVornDMTabelaLctoProgEspecCentroCusto::CampoPercentual() const {
    return kPercentualLctoProgCC;
}

// With both values at zero there is nothing to suggest and the percentage is left alone. With an
// accounting value of 100 and 60 already split, the new row starts at 40.
void TVornDMTabelaLctoProgEspecCentroCusto::DepoisDeInserir() {
    if (valorLctoCtb_.IsZero() && valorLctoGer_.IsZero()) return;
    CDS().FieldByName(kPercentualLctoProgCC).SetValue(Variant(valorLctoCtb_ - valorLctoGer_));
}

// The rows of the current line's account other than the current one: the saved ones with the changes on
// screen.
fw::Decimal TVornDMTabelaLctoProgEspecCentroCusto::TotalOutrasLinhas() {
    using Tipo = fw::Alteracao::Tipo;
    // Take saved centres 10 with 40 and 20 with 30, a pending change of centre 10 to 50, and the
    // cursor on centre 20. The replay replaces 40 by 50, the current row is then removed, and the
    // result is 50.
    auto& ds = CDS();
    const auto chave = ChaveLctoProgCC(ds);
    auto percentuais = LerSplitLctoProgCC(GetSessao().GetConexao(), chave);
    const PosicoesLctoProgCC p(ds);
    // The old side is removed before the new side is added, so a row moved to another centre does
    // not count twice. A row moved to another account only leaves this split, because its new side
    // fails the group test.
    for (const auto& a : ds.Delta()) {
        if (a.tipo != Tipo::Inserido && p.DoGrupo(a.antigos, chave))
            percentuais.erase(a.antigos[p.centro].AsInt64());
        if (a.tipo != Tipo::Excluido && p.DoGrupo(a.novos, chave))
            percentuais[a.novos[p.centro].AsInt64()] =
                a.novos[p.percentual].IsNull() ? fw::Decimal() : a.novos[p.percentual].AsDecimal();
    }
    // The edited row may still be in the map under the centre it had before. If centre 10 is being
    // changed to 20, both entries must go, or the old percentage would be added to the one on
    // screen.
    if (ds.State() == fw::EstadoDataSet::Edit) {
        const auto& antigo = ds.FieldByName(kCentroLctoProgCC).OldValue();
        if (!antigo.IsNull()) percentuais.erase(antigo.AsInt64());
    }
    if (!ds.FieldByName(kCentroLctoProgCC).IsNull())
        percentuais.erase(ds.FieldByName(kCentroLctoProgCC).AsInt64());
    return SomarLctoProgCC(percentuais);
}

fw::Decimal TVornDMTabelaLctoProgEspecCentroCusto::TotalConta() {
    auto& ds = CDS();
    // Without an open dataset, or with an empty one not being edited, there is no current row to
    // read and the total is zero. An insert into an empty dataset still goes on, because its row
    // exists on screen.
    if (!ds.Active() || (ds.IsEmpty() && !ds.EmEdicao())) return {};
    return TotalOutrasLinhas() + PercentualLctoProgCC(ds.FieldByName(kPercentualLctoProgCC));
}

// Once written, every line's account the save touched must still add up to 100 at most.
void TVornDMTabelaLctoProgEspecCentroCusto::ChecarTotaisGravados(fw::TnClientDataSet& ds) {
    using Tipo = fw::Alteracao::Tipo;
    const auto delta = ds.Delta();
    const PosicoesLctoProgCC p(ds);
    // A set reduces many changed rows of one split to a single check. Both sides of a change are
    // collected, so moving a row between accounts checks the account it left and the one it
    // joined.
    std::set<std::array<std::int64_t, 4>> grupos;
    for (const auto& a : delta)
        for (const auto* valores : {&a.antigos, &a.novos}) {
            if (valores->empty()) continue;
            std::array<std::int64_t, 4> g{};
            // Once a null key value is found the flag stays false and the partly filled key is
            // discarded.
            bool completo = true;
            for (std::size_t i = 0; i < g.size(); ++i) {
                const auto& v = (*valores)[p.grupo[i]];
                completo = completo && !v.IsNull();
                if (completo) g[i] = v.AsInt64();
            }
            if (completo) grupos.insert(g);
        }
    auto& con = GetSessao().GetConexao();
    // The set yields its keys in ascending order, so sessions saving the same lines ask for the
    // locks in the same order, which avoids two of them waiting on each other.
    for (const auto& g : grupos) {
        const std::array<Variant, 4> chave{Variant(g[0]), Variant(g[1]), Variant(g[2]), Variant(g[3])};
        // Another session saving a split of the same line waits here until this one ends, then reads it.
        fw::TravarLinhas(con, "TABLCTOCTBPROGESPECDET",
                         "CODIGOEMPRESA = :pEmpresa AND CODIGOLCTOPROG = :pLcto AND SEQUENCIA = :pSeq",
                         {chave[0], chave[1], chave[2]});
        // This read has to come after the lock; an earlier one could miss rows that another
        // session was still writing.
        auto gravados = LerSplitLctoProgCC(con, chave);
        // Sums what this save contributes, only to word the error. If other rows hold 60 and this
        // save writes 50, the total is 110 and the message receives 60, the part that was there
        // without this save.
        fw::Decimal desteSalvamento;
        for (const auto& a : delta) {
            // Rows this save deletes may not be written yet; they no longer count.
            if (a.tipo == Tipo::Excluido && p.DoGrupo(a.antigos, chave))
                gravados.erase(a.antigos[p.centro].AsInt64());
            if (a.tipo != Tipo::Excluido && p.DoGrupo(a.novos, chave) && !a.novos[p.percentual].IsNull())
                desteSalvamento += a.novos[p.percentual].AsDecimal();
        }
        const auto total = SomarLctoProgCC(gravados);
        if (total > fw::PercentualMaximoRateio())
            throw fw::EnField(kPercentualLctoProgCC, fw::MensagemTotalExcedido(total - desteSalvamento));
    }
}

// The difference is rounded before the zero test, so a remainder that disappears in rounding does
// not prompt the user. Otherwise the screen may close only if the dialog returns 0.
bool TVornDMTabelaLctoProgEspecCentroCusto::PodeFechar() {
    AtualizarPainel(true);
    const auto diferenca = fw::RoundValor(valorLctoGer_ - valorLctoCtb_);
    if (diferenca.IsZero()) return true;
    // The template is a named message and not a literal, so its placeholders are checked when it
    // is formatted; one that does not fit the single string argument makes fmt throw here.
    const auto texto = fmt::format(fmt::runtime(fw::msg::VornSDiferencaEntreLctoGerencialEContabil),
                                   fw::FormatFloat("###,##0.00", diferenca));
    return fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                           "TVornDMTabelaLctoProgEspecCentroCusto.DiferencaAoFechar") == 0;
}

// Stands after the screen declaration because initialisation runs in order of definition within
// the file.
static const fw::RegistrarCadastro<TVornDMTabelaLctoProgEspecCentroCusto> regDMTabelaLctoProgEspecCentroCusto{
    "TVornDMTabelaLctoProgEspecCentroCusto", kDeclLctoProgEspecCentroCusto};

// A split names an account of the company chart and a cost centre.
static const fw::RegistrarUso usoLctoProgEspecCentroCustoConta{
    {.tipo = "CONTACTB",
     .tabela = "TABLCTOCTBPROGESPECCENCUSTO",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "rateios de lançamentos programados"}};
// The same table is registered a second time under the cost-centre type, so a centre's references
// are described separately from those of an account.
static const fw::RegistrarUso usoLctoProgEspecCentroCustoCentro{
    {.tipo = "CODIGOCENTROCUSTO",
     .tabela = "TABLCTOCTBPROGESPECCENCUSTO",
     .colunas = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
     .descricao = "rateios de lançamentos programados"}};

} // namespace vorn
