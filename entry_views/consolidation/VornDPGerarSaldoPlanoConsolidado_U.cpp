/*
 * Calculates the balances of a business group on its consolidated chart of accounts and lays them
 * out in a single grid. ExecutarProcesso registers an empty result map, has LerConfig turn the
 * parameters into a config, runs the factory's process and passes the filled map to
 * PreencherResultado. LerConfig also queries the database, for the group's chart and, through
 * SelecaoCobreGrupo, to decide whether elimination values may be totalled. Other code can run the
 * process without a panel through GerarSaldoPlanoConsolidadoPrivado and then read the map with
 * SaldosPlanoConsolidado.
 */
#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"

#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <memory>
#include <string>

namespace vorn {
namespace {

using fw::TipoItemParam;

// LerConfig looks the parameters up by these aliases, and callers of
// GerarSaldoPlanoConsolidadoPrivado pass them as text keys. In the result, CodigoEmpresa must
// remain the first field and the others must follow the field order of the calculated datasets,
// because PreencherResultado writes the company code to column 0 and copies the rest by position.
const fw::DeclaracaoProcesso kDeclDPGerarSaldoPlanoConsolidado{
    .caption = "Gerar Saldos Contábeis Plano Consolidado",
    .itens =
        {
            fw::ItemTipoSaldoCtbSaldo(),
            {.alias = "pGrupoEmpresarial",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGORELACAOEMP",
             .reset = "",
             .requerido = true},
            {.alias = "pCodigoEmpresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .reset = ""},
            fw::ItemDataInicialSaldo(true),
            fw::ItemDataFinalSaldo(true),
            fw::ItemTipoAgruparDataSaldo(),
            fw::ItemTotalizarSinteticaSaldo(),
            {.alias = "pDetalharPorEmpresa",
             .caption = "Detalhar Saldo por Empresa",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            fw::ItemFiltroOrigemLctoSaldo("pFiltroOrigemLcto", "Filtro Origem Lançamentos",
                                          "CODIGOORIGLCTOCTB"),
            fw::ItemFiltroOrigemLctoSaldo("pFiltroOrigemLctoValoresEliminacao",
                                          "Filtro Origem Lançamentos Valores Eliminação",
                                          "CODIGOORIGLCTOCTB"),
            fw::ItemIdiomaSaldo("CODIGOIDIOMA"),
            fw::ItemMoedaSaldo(),
            {.alias = "pAplicarPercentualParticipacao",
             .caption = "Aplicar Percentual Participação",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pExibirValoresEliminacao",
             .caption = "Exibir Valores Eliminação",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pExibirValoresEliminacaoContaSintetica",
             .caption = "Exibir Valores Eliminação Conta Sintética",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pExibirLctoAjuste",
             .caption = "Exibir Lançamentos de Ajustes",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CodigoEmpresa", .tipo = fw::TipoCampo::Smallint, .caption = "Empresa"},
               {.nome = "CodigoConta", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "ClassifConta",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "DataSaldo", .tipo = fw::TipoCampo::Date, .caption = "Data do Saldo"},
               {.nome = "TipoConta", .tipo = fw::TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "DescrConta", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               {.nome = "SemSaldo", .tipo = fw::TipoCampo::Smallint, .caption = "Sem Saldo"},
               fw::CampoValorResultado("SaldoAnterior", "Saldo Anterior"),
               fw::CampoValorResultado("Debito", "Débito"),
               fw::CampoValorResultado("Credito", "Crédito"),
               fw::CampoValorResultado("Movimento", "Movimento"),
               fw::CampoValorResultado("SaldoAtual", "Saldo Atual"),
               {.nome = "PercentParticipacao",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 4,
                .caption = "% Participação"},
               fw::CampoValorResultado("ValorEliminacaoDebito", "Eliminação Débito"),
               fw::CampoValorResultado("ValorEliminacaoCredito", "Eliminação Crédito"),
               fw::CampoValorResultado("SaldoAjustado", "Saldo Ajustado")}}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldos Contábeis Plano Consolidado",
               .controlaDireito = false}},
};

} // namespace

TVornDPGerarSaldoPlanoConsolidado::TVornDPGerarSaldoPlanoConsolidado(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarSaldoPlanoConsolidado) {}

void TVornDPGerarSaldoPlanoConsolidado::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Comes after the base checks, so if those throw, the period is not examined.
    ExigirPeriodoGrupo(*this, "pDataInicial", "pDataFinal");
}

// The order of assignments matters: the chart lookup needs GrupoEmpresarial, and SelecaoCobreGrupo
// needs the group, the company selection and both dates already in c. Progresso is not set here;
// ExecutarProcesso adds it.
TPlanoConsolidadoConfig TVornDPGerarSaldoPlanoConsolidado::LerConfig() {
    const auto sim = [&](const char* alias) { return Param(alias).GetAsInteger() == 1; };
    // A date that cannot be read becomes a default fw::Data() instead of an error.
    const auto data = [&](const char* alias) { return Param(alias).TentarData().value_or(fw::Data()); };
    TPlanoConsolidadoConfig c;
    c.GrupoEmpresarial = Param("pGrupoEmpresarial").GetAsInteger();
    // The chart is not a parameter: it is looked up from the row of the chosen group, so the
    // caller cannot pair a group with another group's chart.
    c.PlanoConsolidado = fw::TnDMSQLDataSet(GetSessao().GetConexao())
                             .PegarValorCampo("RELACAOEMPCONSOLIDADAS", "CODIGOPLANOGRUPOEMP",
                                              "CODIGORELACAOEMP = :pGrupo", {fw::Variant(c.GrupoEmpresarial)})
                             .AsInt();
    c.CodigoEmpresa = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    c.DataInicial = data("pDataInicial");
    c.DataFinal = data("pDataFinal");
    c.TotalizaSintetica = sim("pTotalizarSintetica");
    const int agrupamento = Param("pTipoAgruparData").GetAsInteger();
    // 1 groups by day and 2 by month; any other number means no grouping by date.
    c.TipoAgrupamento = agrupamento == 1   ? TTipoAgrupamento::Diario
                        : agrupamento == 2 ? TTipoAgrupamento::Mensal
                                           : TTipoAgrupamento::Nenhum;
    c.TipoSaldoCtb =
        Param("pTipoSaldoCtb").GetAsInteger() == 1 ? TnTipoSaldoCtb::Fiscal : TnTipoSaldoCtb::Societario;
    c.FiltroOrigemLcto = fw::Trim(Param("pFiltroOrigemLcto").GetAsString());
    c.CodigoIdioma = Param("pCodigoIdioma").GetAsInteger();
    c.CodigoMoeda = Param("pCodigoMoeda").GetAsInteger();
    c.DetalharPorEmpresa = sim("pDetalharPorEmpresa");
    c.AplicarPercentualParticipacao = sim("pAplicarPercentualParticipacao");
    c.TotalizarValoresAjuste = sim("pExibirLctoAjuste");
    c.ExibirValoresEliminacaoContaSintetica = sim("pExibirValoresEliminacaoContaSintetica");
    c.FiltroOrigemLctoValoresEliminacao = fw::Trim(Param("pFiltroOrigemLctoValoresEliminacao").GetAsString());
    // Asking for eliminations is not enough: the selected companies must also cover the whole
    // group. With members 1, 2 and 3 and a selection of 1 and 2, the flag ends up false even
    // though the user chose yes. The && also spares the query when the option is off.
    c.TotalizarValoresEliminacao = sim("pExibirValoresEliminacao") && SelecaoCobreGrupo(c);
    return c;
}

// Tells whether every company that belonged to the group at some time in the period is in the
// selection. An empty selection means no restriction and returns true without a query.
bool TVornDPGerarSaldoPlanoConsolidado::SelecaoCobreGrupo(const TPlanoConsolidadoConfig& config) const {
    if (config.CodigoEmpresa.empty()) return true;
    // The two date conditions keep memberships that overlap the period, and a null DATAFINAL
    // counts as still open. For a period from January to March, a company that left in mid-January
    // is kept, while one that left in December or joined in April is not. DISTINCT reduces a
    // company with several membership rows to one.
    const auto rs =
        fw::ExecutarSQLRO(GetSessao().GetConexao(),
                          "SELECT DISTINCT CODIGOEMPRESA FROM RELACAOEMPCONSOLIDADASDET WHERE "
                          "CODIGORELACAOEMP = :pGrupo AND DATAINICIAL <= :pDataFinal AND (DATAFINAL IS "
                          "NULL OR DATAFINAL >= :pDataInicial)",
                          {fw::Variant(config.GrupoEmpresarial), fw::Variant(config.DataFinal),
                           fw::Variant(config.DataInicial)});
    // One member outside the selection settles the answer. If the query finds no members, the loop
    // does not run and the result is true.
    for (const auto& l : rs->Linhas())
        if (!fw::CheckInInclusion(config.CodigoEmpresa, l[0].AsInt64())) return false;
    return true;
}

void TVornDPGerarSaldoPlanoConsolidado::ExecutarProcesso() {
    // The previous result goes first: after a failure nothing of it is left to read.
    auto publicado = std::make_shared<TResultadoPlanoConsolidado>();
    // Registering the empty map before LerConfig matters because LerConfig runs queries that may
    // throw. The assignment further down fills this same object, so readers find the new balances
    // without a second SetObjeto.
    SetObjeto(kObjLstPlanoConsolidado, publicado);
    Resultado("nClientDataSet").EmptyDataSet();
    auto config = LerConfig();
    // The config only borrows the address of this process's progress object, so it must not
    // outlive the process.
    config.Progresso = &Progresso();
    *publicado = NovaFactorySaldoPlanoConsolidado()->SaldoPlanoConsolidado(config)->Executar();
    PreencherResultado(*publicado);
}

// Every dataset in one grid, the group's rows first, each row with its company code.
void TVornDPGerarSaldoPlanoConsolidado::PreencherResultado(const TResultadoPlanoConsolidado& saldos) {
    auto& ds = Resultado("nClientDataSet");
    for (const auto& [codigo, saldo] : saldos) {
        // The field pointers are gathered anew for each dataset, since they belong to that dataset
        // alone; Value() then gives the content of the row its cursor is on.
        std::vector<const fw::TnField*> campos;
        for (const auto& campo : saldo->Fields())
            campos.push_back(&campo);
        const int empresa = codigo;
        // The rows are asked for in order, so the cursor walks along with them.
        saldo->First();
        // Each pass adds its rows after those of the previous dataset: with 10 rows for the group
        // and 8 for one company, the grid ends with 18.
        ds.AcrescentarLinhas(static_cast<std::size_t>(saldo->RecordCount()),
                             [&, &saldo = saldo](std::size_t, std::vector<fw::Variant>& v) {
                                 // The company code comes from the map key, not from the dataset,
                                 // so source field 0 goes to column 1, field 1 to column 2 and so
                                 // on.
                                 v[0] = fw::Variant(empresa);
                                 for (std::size_t c = 0; c < campos.size(); ++c)
                                     v[c + 1] = campos[c]->Value();
                                 saldo->Next();
                             });
        // Callers read the same datasets through the registered map, so each is left on its first
        // row.
        saldo->First();
    }
    ds.First();
}

// Runs the process on an instance of its own, so parameters and results of any other instance are
// untouched. The returned dm holds the results; keep it for as long as they are read.
fw::PtrDM GerarSaldoPlanoConsolidadoPrivado(const std::vector<std::pair<std::string, std::string>>& textos) {
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoPlanoConsolidado");
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    // The reset has to precede AplicarTextos, or it would wipe the caller's values. Parameters
    // absent from textos thus run with their reset values: passing only pDetalharPorEmpresa as "1"
    // leaves pExibirValoresEliminacao at "0".
    processo.LimparParamsINI();
    processo.AplicarTextos(textos);
    processo.Executar();
    return dm;
}

// Gives access to the map itself, not a copy, so changes made through the reference are seen by
// later readers. The cast throws std::bad_cast if dm is not a TnDMPowerParam.
TResultadoPlanoConsolidado& SaldosPlanoConsolidado(const fw::TnDM& dm) {
    return dynamic_cast<const fw::TnDMPowerParam&>(dm).GetObjeto<TResultadoPlanoConsolidado>(
        kObjLstPlanoConsolidado);
}

// The registered name must match the text GerarSaldoPlanoConsolidadoPrivado passes to CriarDMNovo.
// The declaration used here has to stay defined above, as static objects in one source file are
// initialized in order of definition.
static const fw::RegistrarClasse<TVornDPGerarSaldoPlanoConsolidado> regDPGerarSaldoPlanoConsolidado{
    "TVornDPGerarSaldoPlanoConsolidado", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarSaldoPlanoConsolidado, "TVornDPGerarSaldoPlanoConsolidado")};

} // namespace vorn
