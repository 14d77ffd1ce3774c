/*
 * Keeps the percentages by which an account is split over cost centres and stops an account from
 * exceeding the maximum. The total is worked out twice. While the user edits, TotalConta joins the
 * saved rows, the changes pending on screen and the percentage being typed. When a save has
 * written its rows, ChecarTotaisGravados locks each touched account, reads it again and rejects an
 * excess, which also covers rows saved by other sessions. Both paths find their values in the
 * change log through PosicoesCampos.
 */
#include "configuration/cost_centres_languages/VornDMRatCentroCusto_U.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/TravaLinhas.h"

#include "configuration/cost_centres_languages/CentroCustoEmpresa.h"
#include "configuration/cost_centres_languages/RateioCentroCusto.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <utility>

namespace vorn {
namespace {

using fw::Variant;

// These names serve both the declaration and the search for field positions in the log, so the two
// cannot drift apart.
constexpr const char* kEmpresaDMRatCentroCusto = "CODIGOEMPRESA";
constexpr const char* kContaDMRatCentroCusto = "CONTACTB";
constexpr const char* kCentro = "CODIGOCENTROCUSTO";
constexpr const char* kPercentual = "PERCRATEIO";

constexpr const char* kCaptionDMRatCentroCusto = "Contas Específicas com Distribuição Gerencial Automática";

// The rows of one account add up to at most 100.
const fw::DeclaracaoTela kDeclRatCentroCusto{
    .tabela = "RATCENTROCUSTO",
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO",
    .campos = {{.nome = kEmpresaDMRatCentroCusto, .required = true},
               {.nome = kContaDMRatCentroCusto, .required = true},
               {.nome = kCentro, .required = true},
               fw::CampoDefinido(kPercentual, {.caption = "Percentual",
                                               .hint = "Percentual de rateio",
                                               .tipo = fw::TipoCampo::FMTBcd,
                                               .precisao = 15,
                                               .escala = 8,
                                               .required = true,
                                               .displayFormat = "#00.00"})},
    .verificaSelecao = "CodigoEmpresa",
    .chavesEstrangeiras = {{.nome = "FK_RATCENTROCUSTO_CONTA",
                            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                            .tabelaRef = "PLANOESPEC",
                            .colunasRef = {"CODIGOEMPRESA", "CONTACTB"}},
                           {.nome = "FK_RATCENTROCUSTO_CC",
                            .colunas = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
                            .tabelaRef = "CENTROCUSTO",
                            .colunasRef = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"}}},
    .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
               .caption = kCaptionDMRatCentroCusto,
               .ordem = 40}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRatCentroCusto",
                                 .menus = {{.categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                            .caption = kCaptionDMRatCentroCusto,
                                            .ordem = 31,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Centro de Custo", .campos = "CODIGOCENTROCUSTO"},
                                             {.nome = "Conta Contábil", .campos = "CONTACTB"}}},
};

// The lookup shows the whole percentage and asks for nothing.
class TVornDCRatCentroCusto : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    // The format shows up to eight decimals, matching the field's scale, where the maintenance
    // screen shows two.
    void DepoisConfigurar() override {
        TnDCClientDataSet::DepoisConfigurar();
        auto& percentual = CDS().FieldByName(kPercentual);
        percentual.SetDisplayFormat("##0.########");
        percentual.SetRequired(false);
    }
};

// Null matches nothing, not even another null, so a row without a company or account never counts
// towards a total.
bool MesmoCodigo(const Variant& a, const Variant& b) {
    return !a.IsNull() && !b.IsNull() && a.AsInt64() == b.AsInt64();
}

// Where the distribution's fields sit in a change of the log.
struct PosicoesCampos {
    // Indexes into the antigos and novos vectors of a change. A field that is not found keeps
    // index 0, so the four fields must be present in the data set.
    std::size_t empresa = 0, conta = 0, centro = 0, percentual = 0;

    explicit PosicoesCampos(fw::TnClientDataSet& ds) {
        for (std::size_t i = 0; i < ds.Fields().size(); ++i) {
            const auto& nome = ds.Fields()[i].Nome();
            if (fw::MesmoTexto(nome, kEmpresaDMRatCentroCusto)) empresa = i;
            if (fw::MesmoTexto(nome, kContaDMRatCentroCusto)) conta = i;
            if (fw::MesmoTexto(nome, kCentro)) centro = i;
            if (fw::MesmoTexto(nome, kPercentual)) percentual = i;
        }
    }
    // The emptiness test comes first because a change may lack one side, and indexing an empty
    // vector would be invalid.
    bool DaConta(const std::vector<Variant>& valores, const Variant& e, const Variant& c) const {
        return !valores.empty() && MesmoCodigo(valores[empresa], e) && MesmoCodigo(valores[conta], c);
    }
};

// The account's saved percentages as this screen's changes not yet saved leave them.
void AplicarPendentes(PercentuaisPorCentro& percentuais, const std::vector<fw::Alteracao>& delta,
                      const PosicoesCampos& p, const Variant& empresa, const Variant& conta) {
    using Tipo = fw::Alteracao::Tipo;
    // Changes are applied in log order, the old side before the new one, so a row that moves to
    // another centre leaves no trace. With centres 10 at 60 and 20 at 40 saved, changing the
    // second row to centre 30 at 25 erases 20 and adds 30, for a total of 85.
    for (const auto& a : delta) {
        if (a.tipo != Tipo::Inserido && p.DaConta(a.antigos, empresa, conta))
            percentuais.erase(a.antigos[p.centro].AsInt64());
        // Assigning replaces any value already held for the centre, so a changed percentage is not
        // added to its old one. A null percentage counts as a default Decimal.
        if (a.tipo != Tipo::Excluido && p.DaConta(a.novos, empresa, conta))
            percentuais[a.novos[p.centro].AsInt64()] =
                a.novos[p.percentual].IsNull() ? fw::Decimal() : a.novos[p.percentual].AsDecimal();
    }
}

fw::Decimal Percentual(const fw::TnField& campo) {
    return campo.IsNull() ? fw::Decimal() : campo.Value().AsDecimal();
}

} // namespace

const char* TVornDMRatCentroCusto::CampoPercentual() const {
    return kPercentual;
}

// The account's rows other than the current one: the saved ones with the changes on screen.
fw::Decimal TVornDMRatCentroCusto::TotalOutrasLinhas() {
    auto& ds = CDS();
    const auto empresa = ds.FieldByName(kEmpresaDMRatCentroCusto).Value();
    const auto conta = ds.FieldByName(kContaDMRatCentroCusto).Value();
    // The saved rows come from the database rather than the data set, so the account's rows not
    // loaded on screen count too.
    auto percentuais = LerRateioConta(GetSessao().GetConexao(), empresa, conta);
    AplicarPendentes(percentuais, ds.Delta(), PosicoesCampos(ds), empresa, conta);
    // Only an edited row has to be taken out, since its earlier percentage is among those just
    // read. A row being inserted is not there yet, and in browse mode nothing is removed, so the
    // result covers the whole account.
    if (ds.State() == fw::EstadoDataSet::Edit && !ds.FieldByName(kCentro).IsNull())
        percentuais.erase(ds.FieldByName(kCentro).AsInt64());
    return Somar(percentuais);
}

// With 60 and 40 saved and the second row being edited to 30, the others give 60 and the result is
// 90.
fw::Decimal TVornDMRatCentroCusto::TotalConta() {
    auto& ds = CDS();
    // An empty data set still has a total while its first row is being typed, hence the test for
    // editing.
    if (!ds.Active() || (ds.IsEmpty() && !ds.EmEdicao())) return {};
    const auto outros = TotalOutrasLinhas();
    // When browsing, the current row is already in outros; adding it again would count it twice.
    return ds.EmEdicao() ? outros + Percentual(ds.FieldByName(kPercentual)) : outros;
}

// Once written, every account the save touched must still add up to 100 at most. Deleted rows of this
// save that are not written yet no longer count.
void TVornDMRatCentroCusto::ChecarTotaisGravados(fw::TnClientDataSet& ds) {
    using Tipo = fw::Alteracao::Tipo;
    // The log is copied once and then used both to find the accounts and to tell this save's rows
    // from the others.
    const auto delta = ds.Delta();
    const PosicoesCampos p(ds);
    std::set<std::pair<std::int64_t, std::int64_t>> contas;
    // Both sides are collected because a row moved from account 10 to 20 touches both. The set
    // keeps each pair once and in ascending order, so each account is locked once and saves
    // sharing accounts lock them in the same order.
    for (const auto& a : delta)
        for (const auto* valores : {&a.antigos, &a.novos})
            if (!valores->empty() && !(*valores)[p.empresa].IsNull() && !(*valores)[p.conta].IsNull())
                contas.emplace((*valores)[p.empresa].AsInt64(), (*valores)[p.conta].AsInt64());
    for (const auto& [e, c] : contas) {
        const Variant empresa(e), conta(c);
        // Another session saving the same account waits here until this one ends, then reads its rows.
        fw::TravarLinhas(GetSessao().GetConexao(), "PLANOESPEC",
                         "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", {empresa, conta});
        auto gravados = LerRateioConta(GetSessao().GetConexao(), empresa, conta);
        // Sums the percentages this save inserted or changed for the account; used only for the
        // error message.
        fw::Decimal desteSalvamento;
        for (const auto& a : delta) {
            // A deletion still to be written would otherwise be read back as a saved row and could
            // cause a false excess.
            if (a.tipo == Tipo::Excluido && p.DaConta(a.antigos, empresa, conta))
                gravados.erase(a.antigos[p.centro].AsInt64());
            if (a.tipo != Tipo::Excluido && p.DaConta(a.novos, empresa, conta) &&
                !a.novos[p.percentual].IsNull())
                desteSalvamento += a.novos[p.percentual].AsDecimal();
        }
        const auto total = Somar(gravados);
        // Reaching the maximum exactly is allowed. The total already contains this save's rows, so
        // they are subtracted to report what the others hold: with 70 from other rows and 40 from
        // this save, the total is 110 and the message receives 70.
        if (total > PercentualMaximoRateio())
            throw fw::EnField(kPercentual, MensagemTotalExcedido(total - desteSalvamento));
    }
}

// The declaration and the lookup class are both defined above in this same unit, so they are ready
// when this registration runs.
static const fw::RegistrarCadastro<TVornDMRatCentroCusto, TVornDCRatCentroCusto> regDMRatCentroCusto{
    "TVornDMRatCentroCusto", kDeclRatCentroCusto};

// A distribution names both its account and its cost centre.
static const fw::RegistrarUso usoRatCentroCustoConta{
    {.tipo = "CONTACTB",
     .tabela = "RATCENTROCUSTO",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "rateios por centro de custo",
     .mensagem = "Não é possível excluir a conta: ela tem rateio por centros de custo!"}};
// Company and centre are matched together, as in the foreign key. Unlike the account's entry, this
// one gives no message of its own.
static const fw::RegistrarUso usoRatCentroCustoCentro{{.tipo = "CODIGOCENTROCUSTO",
                                                       .tabela = "RATCENTROCUSTO",
                                                       .colunas = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
                                                       .descricao = "rateios por centro de custo"}};

} // namespace vorn
