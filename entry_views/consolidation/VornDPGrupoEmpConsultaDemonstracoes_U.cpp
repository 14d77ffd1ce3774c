#include "entry_views/consolidation/VornDPGrupoEmpConsultaDemonstracoes_U.h"

#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstInterfaces_U.h"
#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {
namespace {

using consulta_demonstracoes_grupo::TConsultaDemonstConfig;
using consulta_demonstracoes_grupo::TResultadoDemonstracoes;
using fw::TipoItemParam;

fw::ItemParam DataDPGrupoEmpConsultaDemonstracoes(std::string alias, std::string caption, std::string hint,
                                                  bool requerido) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA",
            .reset = "",
            .requerido = requerido};
}

const fw::DeclaracaoProcesso kDeclDPGrupoEmpConsultaDemonstracoes{
    .caption = "Demonstrações",
    .itens = {
        {.alias = "pTipoDemonstracao",
         .caption = "Demonstração",
         .hint = "Selecione o tipo de demonstracao",
         .tipo = TipoItemParam::Combo,
         .padrao = "1",
         .reset = "1",
         .requerido = true,
         .listaValores = "DRE=1;DFCD=2;DFCI=3"},
        fw::ItemTipoSaldoCtbSaldo(),
        DataDPGrupoEmpConsultaDemonstracoes("pDataInicial", "Data Inicial",
                                            "Informe a data inicial para gerar a demonstração", true),
        DataDPGrupoEmpConsultaDemonstracoes("pDataFinal", "Data Final",
                                            "Informe a data final para gerar a demonstração", true),
        DataDPGrupoEmpConsultaDemonstracoes("pDataInicialAnterior", "Data Inicial Periodo Anterior",
                                            "Informe a data inicial para gerar a demonstração anterior",
                                            false),
        DataDPGrupoEmpConsultaDemonstracoes("pDataFinalAnterior", "Data Final Periodo Anterior",
                                            "Informe a data final para gerar a demonstração anterior", false),
        ItemSimNaoGrupo("pDetalharPorEmpresa", "Detalhar Saldo por Empresa"),
        [] {
            auto item = ItemSimNaoGrupo("pExibirValoresEliminacao", "Exibir Valores de Eliminação");
            item.requerido = false;
            item.regras = {.habilitado = "IGUAL (PTIPODEMONSTRACAO, 1)",
                           .requerido = "IGUAL (PTIPODEMONSTRACAO, 1)"};
            return item;
        }(),
        [] {
            auto item = ItemSimNaoGrupo("pAplicarPercentualParticipacao",
                                        "Considerar Percentual de Participação", {}, false);
            item.visivel = false;
            item.regras = {.habilitado =
                               "AND([IGUAL (PTIPODEMONSTRACAO, 1), IGUAL (PEXIBIRVALORESELIMINACAO, 1)])"};
            return item;
        }(),
        ItemSimNaoGrupo("pExibirLctoAjuste", "Exibir Lançamentos de Ajustes", {}, false),
        {.alias = "pGrupoEmpresarial",
         .tipo = TipoItemParam::Inteiro,
         .dicionario = "CODIGORELACAOEMP",
         .reset = "",
         .requerido = true},
        {.alias = "pEmpresaDemonstracao",
         .caption = "Empresa",
         .tipo = TipoItemParam::Inclusao,
         .dicionario = "CODIGOEMPRESA",
         .reset = ""},
        fw::ItemFiltroOrigemLctoSaldo("pFiltroOrigemLcto", "Filtro Origem Lançamentos", "CODIGOORIGLCTOCTB"),
        fw::ItemIdiomaSaldo("CODIGOIDIOMA"),
        fw::ItemMoedaSaldo(),
    },
    .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\30 Consultas",
               .caption = "Demonstrações",
               .ordem = 30,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional"}},
};

// The value columns of a dataset, in its order.
std::vector<const fw::TnField*> ColunasValorDPGrupoEmpConsultaDemonstracoes(fw::TnClientDataSet& ds) {
    std::vector<const fw::TnField*> colunas;
    for (const auto& f : ds.Fields())
        if (f.Tipo() == fw::TipoCampo::BCD) colunas.push_back(&f);
    return colunas;
}

std::vector<fw::reports::LinhaDocumento> LinhasDPGrupoEmpConsultaDemonstracoes(fw::TnClientDataSet& ds) {
    const auto colunas = ColunasValorDPGrupoEmpConsultaDemonstracoes(ds);
    std::vector<fw::reports::LinhaDocumento> linhas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto classif = ds.FieldByName("ClassifConta").AsString();
        const bool conta = ds.FieldByName("Origem").AsInteger() == consolidado_dre::kOrigemConta;
        fw::reports::LinhaDocumento l{.codigo = ds.FieldByName("CodigoConta").AsString(),
                                      .classificacao = conta ? std::string() : classif,
                                      .descricao = fw::Trim(ds.FieldByName("DescrConta").AsString()),
                                      .nivel = std::max(0, fw::QtdNiveis(classif) - 1),
                                      .negrito = ds.FieldByName("CampoStyle").AsInteger() == 1};
        for (const auto* f : colunas)
            l.valores.push_back(f->IsNull() ? std::nullopt : std::optional(f->AsDecimal()));
        linhas.push_back(std::move(l));
    }
    ds.First();
    return linhas;
}

} // namespace

TVornDPGrupoEmpConsultaDemonstracoes::TVornDPGrupoEmpConsultaDemonstracoes(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGrupoEmpConsultaDemonstracoes) {}

// A previous period is given whole or not at all.
void TVornDPGrupoEmpConsultaDemonstracoes::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const bool inicial = Param("pDataInicialAnterior").TentarData().has_value();
    const bool final = Param("pDataFinalAnterior").TentarData().has_value();
    if (!inicial && final) throw fw::EnParam("pDataInicialAnterior", "Informe uma data inicial válida!");
    if (inicial && !final) throw fw::EnParam("pDataFinalAnterior", "Informe uma data final válida!");
    ExigirPeriodoGrupo(*this, "pDataInicial", "pDataFinal");
    ExigirPeriodoGrupo(*this, "pDataInicialAnterior", "pDataFinalAnterior");
}

TConsultaDemonstConfig TVornDPGrupoEmpConsultaDemonstracoes::LerConfig() {
    const auto sim = [&](const char* alias) { return Param(alias).GetAsInteger() == 1; };
    const int tipo = Param("pTipoDemonstracao").GetAsInteger();
    TConsultaDemonstConfig c{.TipoDemonstracao = tipo >= 1 && tipo <= 3 ? tipo : 1,
                             .TipoSaldoCtb = Param("pTipoSaldoCtb").GetAsInteger(),
                             .GrupoEmpresarial = Param("pGrupoEmpresarial").GetAsInteger(),
                             .CodigoEmpresa = fw::Trim(Param("pEmpresaDemonstracao").GetAsString()),
                             .DetalharPorEmpresa = sim("pDetalharPorEmpresa"),
                             .FiltroOrigem = fw::Trim(Param("pFiltroOrigemLcto").GetAsString()),
                             .CodigoIdioma = Param("pCodigoIdioma").GetAsInteger(),
                             .CodigoMoeda = Param("pCodigoMoeda").GetAsInteger(),
                             .Progresso = &Progresso()};
    // Eliminations and adjustments belong to the DRE alone.
    const bool dre = c.TipoDemonstracao == 1;
    c.ExibirValoresEliminacao = dre && sim("pExibirValoresEliminacao");
    c.ExibirLctoAjuste = dre && sim("pExibirLctoAjuste");
    c.AplicarPercentualParticipacao = sim("pAplicarPercentualParticipacao");
    using consulta_demonstracoes_grupo::AdicionarPeriodo;
    AdicionarPeriodo(c.PeriodoSaldoList, Param("pDataInicial").TentarData(),
                     Param("pDataFinal").TentarData().value_or(fw::Data()), TTipoPeriodo::ttpPeriodoAtual);
    AdicionarPeriodo(c.PeriodoSaldoList, Param("pDataInicialAnterior").TentarData(),
                     Param("pDataFinalAnterior").TentarData().value_or(fw::Data()),
                     TTipoPeriodo::ttpPeriodoAnterior);
    return c;
}

void TVornDPGrupoEmpConsultaDemonstracoes::ExecutarProcesso() {
    // The previous result goes first: after a failure nothing refers to it.
    auto publicado = std::make_shared<TResultadoDemonstracoes>();
    SetObjeto(kObjLstPlanoDemonstracoes, publicado);
    fw::LimparResultadosPublicados(*this);
    fw::reports::PublicarDocumentos(*this, {});
    const auto c = LerConfig();
    Progresso().Texto("Gerando Consulta Demonstrações contábeis...");
    try {
        *publicado =
            consulta_demonstracoes_grupo::NovaFactoryConsultaDemonst()->CarregarPlano()->CarregarDemonstracao(
                c);
        if (!publicado->contains(0)) throw fw::ENError("A demonstração consolidada do grupo não foi gerada.");
    } catch (const std::exception& e) {
        // Told in the message tree and as the run's failure: a failed run never reads as done.
        const auto texto = fmt::format("Encontrado Problema ao Executar a Consulta: {}", e.what());
        Msg(fw::TipoMensagem::Erro, texto);
        publicado->clear();
        throw fw::ENError(texto);
    }
    PublicarResultadosGrupo(*this, *publicado);
    PublicarDocumentos(c, *publicado);
}

void TVornDPGrupoEmpConsultaDemonstracoes::PublicarDocumentos(const TConsultaDemonstConfig& c,
                                                              const TResultadoDemonstracoes& resultado) {
    const auto datas = [](const consulta_demonstracoes_grupo::TPeriodoSaldo& p) {
        return fmt::format("{} a {}", p.DataInicial.ToString(), p.DataFinal.ToString());
    };
    const auto titulo = consolidado_dre::TituloDemonstracaoGrupo(
        GetSessao(), c.GrupoEmpresarial, static_cast<consolidado_dre::TTipoDemonstracao>(c.TipoDemonstracao));
    fw::reports::ListaDocumentos documentos;
    for (const auto& [chave, ds] : resultado) {
        auto doc = DocumentoGrupo(GetSessao(), c.GrupoEmpresarial, chave, titulo,
                                  "Período: " + datas(c.PeriodoSaldoList.front()));
        if (c.PeriodoSaldoList.size() > 1)
            doc.legendaComparativo = "Período Anterior: " + datas(c.PeriodoSaldoList.back());
        for (const auto* f : ColunasValorDPGrupoEmpConsultaDemonstracoes(*ds))
            doc.colunas.push_back(fw::Trim(f->DisplayLabel()));
        doc.linhas = LinhasDPGrupoEmpConsultaDemonstracoes(*ds);
        documentos.push_back(std::move(doc));
    }
    fw::reports::PublicarDocumentos(*this, std::move(documentos));
}

static const fw::RegistrarClasse<TVornDPGrupoEmpConsultaDemonstracoes> regDPGrupoEmpConsultaDemonstracoes{
    "TVornDPGrupoEmpConsultaDemonstracoes", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGrupoEmpConsultaDemonstracoes, "TVornDPGrupoEmpConsultaDemonstracoes")};

} // namespace vorn
