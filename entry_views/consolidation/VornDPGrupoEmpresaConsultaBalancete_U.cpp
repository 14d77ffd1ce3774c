#include "entry_views/consolidation/VornDPGrupoEmpresaConsultaBalancete_U.h"

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteInterfaces_U.h"
#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/messages/Progresso.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoItemParam;

const fw::DeclaracaoProcesso kDeclDPGrupoEmpConsultaBalancete{
    .caption = "Balancete",
    .itens =
        {
            fw::ItemTipoSaldoCtbSaldo(),
            fw::ItemDataInicialSaldo(true),
            fw::ItemDataFinalSaldo(true),
            ItemSimNaoGrupo("pImprimirContaSemSaldo", "Imprimir Conta Sem Saldo e Sem Movimento",
                            "Informe se deseja imprimir contas sem saldo"),
            ItemSimNaoGrupo("pDetalharPorEmpresa", "Detalhar Saldo por Empresa"),
            ItemSimNaoGrupo("pExibirValoresEliminacao", "Exibir Valores de Eliminação",
                            "Informe se deseja exibir Valores de Eliminação"),
            ItemSimNaoGrupo("pAplicarPercentualParticipacao", "Considerar Percentual de Participação", {},
                            false),
            ItemSimNaoGrupo("pExibirLctoAjuste", "Exibir Lançamentos de Ajustes", {}, false),
            {.alias = "pGrupoEmpresarial",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGORELACAOEMP",
             .reset = "",
             .requerido = true},
            {.alias = "pEmpresaBalancente",
             .caption = "Empresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .reset = ""},
            ItemClassificacoesGrupo("pIncluirGrupo", "Incluir Grupo"),
            ItemClassificacoesGrupo("pOmitirGrupo", "Omitir Grupo"),
            fw::ItemFiltroOrigemLctoSaldo("pFiltroOrigemLcto", "Filtro Origem Lançamentos",
                                          "CODIGOORIGLCTOCTB"),
            fw::ItemIdiomaSaldo("CODIGOIDIOMA"),
            fw::ItemMoedaSaldo(),
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CodigoConta", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
               {.nome = "ClassifConta",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "TipoConta", .tipo = fw::TipoCampo::String, .tamanho = 3, .caption = "S/A"},
               {.nome = "DescrConta", .tipo = fw::TipoCampo::String, .tamanho = 130, .caption = "Descrição"},
               fw::CampoValorResultado("SaldoAnterior", "Saldo Anterior"),
               fw::CampoValorResultado("Debito", "Débito"),
               fw::CampoValorResultado("Credito", "Crédito"),
               fw::CampoValorResultado("Movimento", "Movimento"),
               fw::CampoValorResultado("SaldoAtual", "Saldo Atual"),
               fw::CampoValorResultado("ValoresEliminacaoD", "Eliminação/Ajustes Débito"),
               fw::CampoValorResultado("ValoresEliminacaoC", "Eliminação/Ajustes Crédito"),
               fw::CampoValorResultado("SaldoAjustado", "Saldo Ajustado")}}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\30 Consultas",
               .caption = "Balancete",
               .ordem = 10,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional"}},
};

} // namespace

TVornDPGrupoEmpConsultaBalancete::TVornDPGrupoEmpConsultaBalancete(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGrupoEmpConsultaBalancete) {
    LigarClassificacoesGrupo(*this);
}

void TVornDPGrupoEmpConsultaBalancete::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    ExigirPeriodoGrupo(*this, "pDataInicial", "pDataFinal");
}

void TVornDPGrupoEmpConsultaBalancete::ExecutarProcesso() {
    // The previous result goes first: a failed run leaves nothing of it to read.
    auto publicado = std::make_shared<consulta_balancete_grupo::TResultadoBalancete>();
    SetObjeto(kObjLstPlanoBalancete, publicado);
    fw::LimparResultadosPublicados(*this);
    auto& ds = Resultado("nClientDataSet");
    ds.EmptyDataSet();
    Progresso().Texto("Gerando Saldo Plano Consolidado...");
    try {
        auto gerador = consulta_balancete_grupo::NovaFactoryConsultaBalancete()->GerarSaldoBalancete();
        gerador->AtualizaProgresso([this](const std::string& texto) { Progresso().Texto(texto); });
        *publicado = gerador->Executar(*this);
        const auto grupo = publicado->find(0);
        if (grupo == publicado->end()) throw fw::ENError("O saldo consolidado do grupo não foi gerado.");
        CopiarGrupo(*grupo->second);
    } catch (const std::exception& e) {
        // Told in the message tree and as the run's failure: a failed run never reads as done.
        const auto texto = fmt::format("Encontrado Problema a Executar a Consulta: {}", e.what());
        Msg(fw::TipoMensagem::Erro, texto);
        publicado->clear();
        ds.EmptyDataSet();
        throw fw::ENError(texto);
    }
    PublicarResultadosGrupo(*this, *publicado);
}

// The group's rows in the declared result, with the same columns shown.
void TVornDPGrupoEmpConsultaBalancete::CopiarGrupo(fw::TnClientDataSet& grupo) {
    auto& ds = Resultado("nClientDataSet");
    std::vector<const fw::TnField*> campos;
    for (const auto& campo : grupo.Fields())
        campos.push_back(&campo);
    grupo.First();
    ds.AcrescentarLinhas(static_cast<std::size_t>(grupo.RecordCount()),
                         [&](std::size_t, std::vector<fw::Variant>& v) {
                             for (std::size_t c = 0; c < campos.size() && c < v.size(); ++c)
                                 v[c] = campos[c]->Value();
                             grupo.Next();
                         });
    grupo.First();
    for (auto& campo : ds.Fields())
        campo.SetVisible(grupo.FieldByName(campo.Nome()).Visible());
    ds.First();
}

static const fw::RegistrarClasse<TVornDPGrupoEmpConsultaBalancete> regDPGrupoEmpConsultaBalancete{
    "TVornDPGrupoEmpConsultaBalancete", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGrupoEmpConsultaBalancete, "TVornDPGrupoEmpConsultaBalancete")};

} // namespace vorn
