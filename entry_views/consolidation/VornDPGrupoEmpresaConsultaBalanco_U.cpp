#include "entry_views/consolidation/VornDPGrupoEmpresaConsultaBalanco_U.h"

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoInterfaces_U.h"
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
#include <optional>

namespace vorn {
namespace {

using consulta_balanco_grupo::TConsultaBalancoConfig;
using consulta_balanco_grupo::TTipoPeriodo;
using fw::TipoItemParam;

const fw::DeclaracaoProcesso kDeclDPGrupoEmpresaConsultaBalanco{
    .caption = "Balanço",
    .itens =
        {
            {.alias = "pDataBalanco",
             .caption = "Data Base para Balanço",
             .hint = "Informe a data para gerar o balanço",
             .tipo = TipoItemParam::Data,
             .dicionario = "DICDATA",
             .reset = "",
             .requerido = true},
            {.alias = "pDataBalancoAnterior",
             .caption = "Data Base para Balanço Anterior",
             .hint = "Informe a data para gerar o balanço anterior",
             .tipo = TipoItemParam::Data,
             .dicionario = "DICDATA",
             .reset = ""},
            ItemSimNaoGrupo("pImprimirContaSemSaldo", "Imprimir Conta Sem Saldo",
                            "Informe se deseja imprimir contas sem saldo"),
            ItemSimNaoGrupo("pImprimirSomenteSintetica", "Imprimir Somente Sintéticas",
                            "Informe se deseja imprimir apenas contas do tipo sintética"),
            ItemSimNaoGrupo("pDetalharPorEmpresa", "Detalhar Saldo por Empresa"),
            {.alias = "pModeloBalanco",
             .caption = "Modelo",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .reset = "0",
             .requerido = true,
             .listaValores = "Padrão=0;Duas Colunas=1"},
            ItemSimNaoGrupo("pExibirValoresEliminacao", "Exibir Valores de Eliminação"),
            ItemSimNaoGrupo("pAplicarPercentualParticipacao", "Considerar Percentual de Participação", {},
                            false),
            ItemSimNaoGrupo("pExibirLctoAjuste", "Exibir Lançamentos de Ajustes", {}, false),
            {.alias = "pGrupoEmpresarial",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGORELACAOEMP",
             .reset = "",
             .requerido = true},
            {.alias = "pEmpresaBalanco",
             .caption = "Empresa",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .reset = ""},
            ItemClassificacoesGrupo("pIncluirGrupo", "Incluir Grupo"),
            ItemClassificacoesGrupo("pOmitirGrupo", "Omitir Grupo"),
            fw::ItemIdiomaSaldo("CODIGOIDIOMA"),
            fw::ItemMoedaSaldo(),
        },
    .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\30 Consultas",
               .caption = "Balanço",
               .ordem = 20,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional"}},
};

// The value columns of one side ("", "Ativo" or "Passivo"), without the side's prefix, in the dataset's
// order.
std::vector<std::string> ColunasValorDPGrupoEmpresaConsultaBalanco(fw::TnClientDataSet& ds,
                                                                   const std::string& lado) {
    std::vector<std::string> colunas;
    for (const auto& f : ds.Fields()) {
        if (!f.Nome().starts_with(lado)) continue;
        auto nome = f.Nome().substr(lado.size());
        if (lado.empty() && (nome.starts_with("Ativo") || nome.starts_with("Passivo"))) continue;
        if (nome != "TipoConta" && nome != "ClassifConta" && nome != "CodigoConta" && nome != "DescrConta")
            colunas.push_back(std::move(nome));
    }
    return colunas;
}

std::vector<fw::reports::LinhaDocumento> LinhasDPGrupoEmpresaConsultaBalanco(fw::TnClientDataSet& ds,
                                                                             const std::string& lado) {
    const auto colunas = ColunasValorDPGrupoEmpresaConsultaBalanco(ds, lado);
    std::vector<fw::reports::LinhaDocumento> linhas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto classif = ds.FieldByName(lado + "ClassifConta").AsString();
        // The shorter side of the two-column model has empty rows at its end.
        if (classif.empty()) continue;
        fw::reports::LinhaDocumento l{.codigo = ds.FieldByName(lado + "CodigoConta").AsString(),
                                      .classificacao = classif,
                                      .descricao = fw::Trim(ds.FieldByName(lado + "DescrConta").AsString()),
                                      .nivel = std::max(0, fw::QtdNiveis(classif) - 1),
                                      .negrito = ds.FieldByName(lado + "TipoConta").AsString() == "S"};
        for (const auto& c : colunas) {
            const auto& f = ds.FieldByName(lado + c);
            l.valores.push_back(f.IsNull() ? std::nullopt : std::optional(f.AsDecimal()));
        }
        linhas.push_back(std::move(l));
    }
    ds.First();
    return linhas;
}

} // namespace

TVornDPGrupoEmpresaConsultaBalanco::TVornDPGrupoEmpresaConsultaBalanco(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGrupoEmpresaConsultaBalanco) {
    LigarClassificacoesGrupo(*this);
}

// The panel starts on what the session knows: the end of the working period, the only business group.
void TVornDPGrupoEmpresaConsultaBalanco::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    fw::IniciarNoFimDoPeriodo(Param("pDataBalanco"), GetSessao());
    IniciarNoGrupoUnico(*this);
}

void TVornDPGrupoEmpresaConsultaBalanco::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (!Param("pDataBalanco").TentarData()) throw fw::EnParam("pDataBalanco", "Informe uma data válida!");
}

void TVornDPGrupoEmpresaConsultaBalanco::ExecutarProcesso() {
    auto publicado = std::make_shared<consulta_balanco_grupo::TResultadoBalanco>();
    SetObjeto(kObjLstDataSetBalanco, publicado);
    fw::LimparResultadosPublicados(*this);
    fw::reports::PublicarDocumentos(*this, {});
    const auto sim = [&](const char* alias) { return Param(alias).GetAsInteger() == 1; };
    TConsultaBalancoConfig c{.GrupoEmpresarial = Param("pGrupoEmpresarial").GetAsInteger(),
                             .CodigoEmpresa = fw::Trim(Param("pEmpresaBalanco").GetAsString()),
                             .DetalharPorEmpresa = sim("pDetalharPorEmpresa"),
                             .ImprimirContaSemSaldo = sim("pImprimirContaSemSaldo"),
                             .ImprimirSomenteSinteticas = sim("pImprimirSomenteSintetica"),
                             .ModeloBalanco = Param("pModeloBalanco").GetAsInteger(),
                             .CodigoIdioma = Param("pCodigoIdioma").GetAsInteger(),
                             .CodigoMoeda = Param("pCodigoMoeda").GetAsInteger(),
                             .IncluirGrupo = PrefixosClassificacao(Param("pIncluirGrupo").GetAsString()),
                             .OmitirGrupo = PrefixosClassificacao(Param("pOmitirGrupo").GetAsString()),
                             .ExibirValoresEliminacao = sim("pExibirValoresEliminacao"),
                             .ExibirLctoAjuste = sim("pExibirLctoAjuste"),
                             .AplicarPercentualParticipacao = sim("pAplicarPercentualParticipacao"),
                             .Progresso = &Progresso()};
    // A previous date equal to the base date is the base date alone.
    c.DataSaldoList.emplace(*Param("pDataBalanco").TentarData(), TTipoPeriodo::ttpPeriodoAtual);
    if (const auto anterior = Param("pDataBalancoAnterior").TentarData())
        c.DataSaldoList.emplace(*anterior, TTipoPeriodo::ttpPeriodoAnterior);
    Progresso().Texto("Gerando Saldo Plano Consolidado...");
    try {
        *publicado =
            consulta_balanco_grupo::NovaFactoryConsultaBalanco()->ProcessarSaldo()->ProcessarBalanco(c);
        if (!publicado->contains(0)) throw fw::ENError("O saldo consolidado do grupo não foi gerado.");
    } catch (const std::exception& e) {
        // Told in the message tree and as the run's failure: a failed run never reads as done.
        const auto texto = fmt::format("Encontrado Problema a Executar a Consulta: {}", e.what());
        Msg(fw::TipoMensagem::Erro, texto);
        publicado->clear();
        throw fw::ENError(texto);
    }
    PublicarResultadosGrupo(*this, *publicado);
    PublicarDocumentos(c, *publicado);
}

void TVornDPGrupoEmpresaConsultaBalanco::PublicarDocumentos(
    const consulta_balanco_grupo::TConsultaBalancoConfig& c,
    const consulta_balanco_grupo::TResultadoBalanco& saldos) {
    // The heading reads as the columns do, latest date first: a comparison date after the base date leads.
    std::string periodo;
    std::string anterior;
    for (auto it = c.DataSaldoList.rbegin(); it != c.DataSaldoList.rend(); ++it) {
        const bool base = it->second == TTipoPeriodo::ttpPeriodoAtual;
        const bool primeira = it == c.DataSaldoList.rbegin();
        const auto texto = (base       ? std::string("Data Base: ")
                            : primeira ? std::string("Data Comparativa: ")
                                       : std::string("Data Anterior: ")) +
                           it->first.ToString();
        (primeira ? periodo : anterior) = texto;
    }
    const bool duasColunas = c.ModeloBalanco == 1;
    fw::reports::ListaDocumentos documentos;
    for (const auto& [chave, ds] : saldos) {
        auto doc = DocumentoGrupo(GetSessao(), c.GrupoEmpresarial, chave, "Balanço Patrimonial Consolidado",
                                  periodo);
        doc.legendaComparativo = anterior;
        const std::string lado = duasColunas ? "Ativo" : "";
        for (const auto& coluna : ColunasValorDPGrupoEmpresaConsultaBalanco(*ds, lado))
            doc.colunas.push_back(fw::Trim(ds->FieldByName(lado + coluna).DisplayLabel()));
        doc.linhas = LinhasDPGrupoEmpresaConsultaBalanco(*ds, lado);
        if (duasColunas) {
            doc.tituloEsquerda = "ATIVO";
            doc.tituloDireita = "PASSIVO";
            doc.linhasDireita = LinhasDPGrupoEmpresaConsultaBalanco(*ds, "Passivo");
        }
        documentos.push_back(std::move(doc));
    }
    fw::reports::PublicarDocumentos(*this, std::move(documentos));
}

static const fw::RegistrarClasse<TVornDPGrupoEmpresaConsultaBalanco> regDPGrupoEmpresaConsultaBalanco{
    "TVornDPGrupoEmpresaConsultaBalanco", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGrupoEmpresaConsultaBalanco, "TVornDPGrupoEmpresaConsultaBalanco")};

} // namespace vorn
