/*
 * Turns the panel's parameters into a financial statement for a business group and publishes the
 * result in several forms. ExecutarProcesso empties what the previous run published, reads the
 * settings with LerConfig, lets the factory's process calculate, and stores the returned map in
 * the object it has already registered. From that one map it fills the declared grid, publishes
 * the datasets by name and builds one document per entry. PreencherResultado and
 * PublicarDocumentos walk the same datasets by moving their cursors, so both rewind before and
 * after reading.
 */
#include "entry_views/consolidation/VornDPGerarSaldoDREPlanoConsolidado_U.h"

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"
#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {
namespace {

using consolidado_dre::TConfigSaldoDRE;
using consolidado_dre::TResultadoSaldoDRE;
using consolidado_dre::TTipoDemonstracao;
using fw::TipoItemParam;

// The aliases are the contract with LerConfig and with callers that set parameters by name, so a
// renamed alias must change there too. LerConfig also tests the numbers 2 and 3 from the
// pTipoDemonstracao list. The order of the fields under nClientDataSet matters as well:
// PreencherResultado copies by position, so a field inserted in the middle would shift the values
// after it into the wrong columns.
const fw::DeclaracaoProcesso kDeclDPGerarSaldoDREPlanoConsolidado{
    .caption = "Gerar Saldos Demontrações Contábeis - Plano Consolidado",
    .itens =
        {
            fw::ItemTipoSaldoCtbSaldo(),
            {.alias = "pTipoDemonstracao",
             .caption = "Demonstração",
             .hint = "Informe qual o tipo de demonstração que deseja configurar no plano padrão selecionado",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .reset = "1",
             .requerido = true,
             .listaValores = "DRE=1;DFCD=2;DFCI=3"},
            ItemSimNaoGrupo("pDetalharPorEmpresa", "Detalhar Saldo por Empresa"),
            fw::ItemDataInicialSaldo(true),
            fw::ItemDataFinalSaldo(true),
            ItemSimNaoGrupo("pExibirValoresEliminacao", "Exibir Valores de Eliminação", {}, false),
            ItemSimNaoGrupo("pExibirValoresEliminacaoContaSintetica",
                            "Exibir Valores de Eliminação Conta Sintética", {}, false),
            ItemSimNaoGrupo("pAplicarPercentualParticipacao", "Considerar Percentual de Participação", {},
                            false),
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
            fw::ItemFiltroOrigemLctoSaldo("pFiltroOrigemLcto", "Filtro Origem Lançamentos",
                                          "CODIGOORIGLCTOCTB"),
            fw::ItemIdiomaSaldo("CODIGOIDIOMA"),
            fw::ItemMoedaSaldo(),
            ItemSimNaoGrupo("pExibirLctoAjuste", "Exibir Lançamentos de Ajustes", {}, false),
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CodigoConta", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "ClassifConta",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "TipoConta", .tipo = fw::TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "DescrConta", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               {.nome = "Origem", .tipo = fw::TipoCampo::Smallint, .caption = "Origem"},
               {.nome = "Imprimir", .tipo = fw::TipoCampo::Smallint, .caption = "Imprimir"},
               {.nome = "TipoSaldo", .tipo = fw::TipoCampo::Smallint, .caption = "Tipo Saldo"},
               {.nome = "Natureza", .tipo = fw::TipoCampo::Smallint, .caption = "Natureza"},
               fw::CampoValorResultado("Saldo", "Saldo"),
               fw::CampoValorResultado("ValorEliminacaoDebito", "Eliminação Débito"),
               fw::CampoValorResultado("ValorEliminacaoCredito", "Eliminação Crédito"),
               fw::CampoValorResultado("SaldoAjustado", "Saldo Ajustado")}}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldo DRE Plano Consolidado",
               .controlaDireito = false}},
};

// Builds one document line from the row the cursor of ds stands on; moving the cursor is left to
// the caller. The line carries one value without eliminacoes and four with it, which must agree
// with the column titles PublicarDocumentos sets from the same flag.
fw::reports::LinhaDocumento LinhaDocumentoDPGerarSaldoDREPlanoConsolidado(fw::TnClientDataSet& ds,
                                                                          bool eliminacoes) {
    // A null amount becomes a zero Decimal, not an empty optional, so the document receives a
    // value of zero for it.
    const auto valor = [&](const char* campo) -> std::optional<fw::Decimal> {
        const auto& f = ds.FieldByName(campo);
        return f.IsNull() ? fw::Decimal() : f.AsDecimal();
    };
    const int tipo = ds.FieldByName("TipoConta").AsInteger();
    const bool conta = ds.FieldByName("Origem").AsInteger() == consolidado_dre::kOrigemConta;
    const auto classif = ds.FieldByName("ClassifConta").AsString();
    // Rows whose Origem is kOrigemConta carry no classification text, yet their nivel is still
    // derived from it. The level counts from zero: when QtdNiveis gives 3 the line gets nivel 2,
    // and when it gives 0 the max keeps the level at 0 instead of -1.
    fw::reports::LinhaDocumento l{.codigo = ds.FieldByName("CodigoConta").AsString(),
                                  .classificacao = conta ? std::string() : classif,
                                  .descricao = ds.FieldByName("DescrConta").AsString(),
                                  .nivel = std::max(0, fw::QtdNiveis(classif) - 1),
                                  .negrito = tipo == 2 || tipo == 4 || tipo == 5};
    l.valores.push_back(valor("Saldo"));
    if (eliminacoes)
        for (const char* campo : {"ValorEliminacaoDebito", "ValorEliminacaoCredito", "SaldoAjustado"})
            l.valores.push_back(valor(campo));
    return l;
}

} // namespace

TVornDPGerarSaldoDREPlanoConsolidado::TVornDPGerarSaldoDREPlanoConsolidado(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarSaldoDREPlanoConsolidado) {}

// The participation choice is kept: it belongs to how the user reads the group, not to one run.
void TVornDPGerarSaldoDREPlanoConsolidado::LimparParamsINI() {
    // The value has to be read before the base call and written back after it; in any other order
    // the reset value would win. An instance that is reused therefore carries this choice over
    // from its earlier run, unlike the other parameters.
    const auto percentual = Param("pAplicarPercentualParticipacao").GetAsString();
    TnDMPowerParam::LimparParamsINI();
    Param("pAplicarPercentualParticipacao").SetValue(percentual);
}

void TVornDPGerarSaldoDREPlanoConsolidado::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    ExigirPeriodoGrupo(*this, "pDataInicial", "pDataFinal");
}

TConfigSaldoDRE TVornDPGerarSaldoDREPlanoConsolidado::LerConfig() {
    const auto sim = [&](const char* alias) { return Param(alias).GetAsInteger() == 1; };
    // Only 2 and 3 are tested, so 1 and any unexpected number both select DRE, while 3 gives DFCI.
    const int tipo = Param("pTipoDemonstracao").GetAsInteger();
    // A date that cannot be read becomes a default fw::Data() here instead of raising an error.
    // Progresso is only borrowed from this process, so the config must not be used after the
    // process is gone.
    return {.GrupoEmpresarial = Param("pGrupoEmpresarial").GetAsInteger(),
            .CodigoEmpresa = fw::Trim(Param("pCodigoEmpresa").GetAsString()),
            .DataInicial = Param("pDataInicial").TentarData().value_or(fw::Data()),
            .DataFinal = Param("pDataFinal").TentarData().value_or(fw::Data()),
            .TipoSaldoCtb = Param("pTipoSaldoCtb").GetAsInteger(),
            .TipoDemonstracao = tipo == 2   ? TTipoDemonstracao::DFCD
                                : tipo == 3 ? TTipoDemonstracao::DFCI
                                            : TTipoDemonstracao::DRE,
            .DetalharPorEmpresa = sim("pDetalharPorEmpresa"),
            .FiltroOrigemLcto = fw::Trim(Param("pFiltroOrigemLcto").GetAsString()),
            .CodigoIdioma = Param("pCodigoIdioma").GetAsInteger(),
            .CodigoMoeda = Param("pCodigoMoeda").GetAsInteger(),
            .ExibirValoresEliminacao = sim("pExibirValoresEliminacao"),
            .ExibirValoresEliminacaoContaSintetica = sim("pExibirValoresEliminacaoContaSintetica"),
            .AplicarPercentualParticipacao = sim("pAplicarPercentualParticipacao"),
            .ExibirLctoAjuste = sim("pExibirLctoAjuste"),
            .Progresso = &Progresso()};
}

void TVornDPGerarSaldoDREPlanoConsolidado::ExecutarProcesso() {
    // The previous result goes first: after a failure callers find an empty one.
    auto publicado = std::make_shared<TResultadoSaldoDRE>();
    // The map is registered while still empty, and the later assignment through publicado fills
    // that same object, so no second SetObjeto is needed. All the clearing comes before LerConfig
    // and the calculation because either may throw.
    SetObjeto(kObjLstSaldoDRE, publicado);
    fw::LimparResultadosPublicados(*this);
    fw::reports::PublicarDocumentos(*this, {});
    Resultado("nClientDataSet").EmptyDataSet();
    const auto config = LerConfig();
    try {
        *publicado = consolidado_dre::NovaFactorySaldoDRE()->GerarSaldoDRE(config)->Executar();
    } catch (const std::exception& e) {
        // The user gets the message and the caller still gets the exception. The rethrow also
        // skips the publishing steps below, so the grid, the named results and the documents stay
        // as cleared above.
        Msg(fw::TipoMensagem::Erro, e.what());
        throw;
    }
    PreencherResultado(*publicado);
    // The iterator pair copies the map's entries, so publicado still holds its own for the
    // document step that follows.
    PublicarResultadosGrupo(*this, TResultadosGrupo(publicado->begin(), publicado->end()));
    PublicarDocumentos(config, *publicado);
}

// The group's statement in the declared result.
void TVornDPGerarSaldoDREPlanoConsolidado::PreencherResultado(const TResultadoSaldoDRE& saldos) {
    // Key 0 is the group. If the calculation returned no such entry, the grid stays empty and the
    // companies' datasets are not used in its place.
    const auto grupo = saldos.find(0);
    if (grupo == saldos.end()) return;
    auto& origem = *grupo->second;
    auto& ds = Resultado("nClientDataSet");
    std::vector<const fw::TnField*> campos;
    for (const auto& campo : origem.Fields())
        campos.push_back(&campo);
    origem.First();
    // The callback ignores the row index and reads the row under the cursor, then advances it, so
    // it depends on being called once per row and in order.
    ds.AcrescentarLinhas(static_cast<std::size_t>(origem.RecordCount()),
                         [&](std::size_t, std::vector<fw::Variant>& v) {
                             // Copying stops at the shorter of the two rows: with the 12 declared
                             // columns and a source of 14 fields, the last 2 would be left out.
                             for (std::size_t c = 0; c < campos.size() && c < v.size(); ++c)
                                 v[c] = campos[c]->Value();
                             origem.Next();
                         });
    origem.First();
    ds.First();
}

// Writes one document per map entry, the group and each company alike, all with the same title and
// period; the map key tells DocumentoGrupo which one it is for.
void TVornDPGerarSaldoDREPlanoConsolidado::PublicarDocumentos(const TConfigSaldoDRE& config,
                                                              const TResultadoSaldoDRE& saldos) {
    auto& sessao = GetSessao();
    const auto titulo =
        consolidado_dre::TituloDemonstracaoGrupo(sessao, config.GrupoEmpresarial, config.TipoDemonstracao);
    const auto periodo =
        fmt::format("Período: {} a {}", config.DataInicial.ToString(), config.DataFinal.ToString());
    fw::reports::ListaDocumentos documentos;
    for (const auto& [chave, ds] : saldos) {
        auto doc = DocumentoGrupo(sessao, config.GrupoEmpresarial, chave, titulo, periodo);
        doc.colunas = {"Saldo"};
        // These three titles must stay in the order in which
        // LinhaDocumentoDPGerarSaldoDREPlanoConsolidado pushes its values, since lines and columns
        // are matched by position only.
        if (config.ExibirValoresEliminacao)
            doc.colunas.insert(doc.colunas.end(),
                               {"Eliminação Débito", "Eliminação Crédito", "Saldo Ajustado"});
        for (ds->First(); !ds->Eof(); ds->Next())
            doc.linhas.push_back(
                LinhaDocumentoDPGerarSaldoDREPlanoConsolidado(*ds, config.ExibirValoresEliminacao));
        ds->First();
        documentos.push_back(std::move(doc));
    }
    fw::reports::PublicarDocumentos(*this, std::move(documentos));
}

// Registers the class under the name callers use to create it. The initializer reads
// kDeclDPGerarSaldoDREPlanoConsolidado, which must stay defined above it: static objects of one
// source file are initialized in order of definition.
static const fw::RegistrarClasse<TVornDPGerarSaldoDREPlanoConsolidado> regDPGerarSaldoDREPlanoConsolidado{
    "TVornDPGerarSaldoDREPlanoConsolidado", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarSaldoDREPlanoConsolidado, "TVornDPGerarSaldoDREPlanoConsolidado")};

} // namespace vorn
