#include "core/sped_ecd/VornDPImportacaoECDParams_U.h"

#include "core/sped_ecd/ArquivoECD.h"
#include "core/sped_ecd/EtapaAvulsaImportacaoECD.h"
#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <atomic>
#include <unistd.h>

namespace vorn::ecd {
namespace {

using fw::TipoItemParam;

constexpr const char* kClasseDPImportacaoECDParams = "TVornDPImportacaoECDParams";
constexpr const char* kUsaCentroCustoImportacaoECDParams =
    "AND([EXTERNO(\"USACENTROCUSTO\",[PCODIGOEMPRESA])])";

const fw::DeclaracaoProcesso kDeclDPImportacaoECDParams{
    .caption = "Configurar Importação da ECD",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
         {.alias = "pDataInicial", .caption = "Data Inicial", .tipo = TipoItemParam::Data, .requerido = true},
         {.alias = "pDataFinal", .caption = "Data Final", .tipo = TipoItemParam::Data, .requerido = true},
         {.alias = "pCaminhoArquivo",
          .caption = "Caminho do Arquivo",
          .dicionario = "DICARQUIVOABRIR",
          .requerido = true,
          // Not remembered: in the browser it holds the stored upload's path while the step runs.
          .salvar = false,
          .filtroArquivo = "Arquivo ECD (*.txt;*.zip)|*.txt;*.zip|Todos (*.*)|*.*"},
         {.alias = "pImportarLctos",
          .caption = "Importar Lançamentos Contábeis",
          .tipo = TipoItemParam::Combo,
          .requerido = true,
          .listaValores =
              "Lançamentos Totalizados (Registro I155)=0;Lançamentos Individuais (Registro I250)=1"},
         {.alias = "pCentroCusto",
          .dicionario = "CODIGOCENTROCUSTO",
          .regras = {.habilitado = kUsaCentroCustoImportacaoECDParams,
                     .requerido = kUsaCentroCustoImportacaoECDParams},
          .consulta = {.filtroExtra = [] { return std::string("TIPOCENTROCUSTO = 1"); }}},
         {.alias = "pImportarDadosPlanoAnterior",
          .caption = "Importar Dados Plano de Contas Anterior",
          .tipo = TipoItemParam::Combo,
          .padrao = "0",
          .requerido = true,
          .listaValores = "Troca de Escritório=0;Troca de Sistema=1;Não Importar=2"},
         {.alias = "pImplantarSaldos",
          .caption = "Implantar Saldos",
          .tipo = TipoItemParam::SimNao,
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true},
         {.alias = "pAtualizarCadastroHist",
          .caption = "Atualizar Cadastro Históricos",
          .tipo = TipoItemParam::SimNao,
          .dicionario = "DICSIMNAO",
          .padrao = "0"},
         {.alias = "pImportarPlanoEspec",
          .caption = "Importar Plano Específico",
          .tipo = TipoItemParam::SimNao,
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true,
          .grupoNome = "Configuração Plano de Contas"},
         {.alias = "pCodigoPadrao",
          .dicionario = "CODIGOPADRAO",
          .regras = {.habilitado = "IGUAL (PIMPORTARPLANOESPEC, 0)",
                     .requerido = "IGUAL (PIMPORTARPLANOESPEC, 0)"},
          .grupoNome = "Configuração Plano de Contas"},
         {.alias = "pDefinirMascara",
          .caption = "Definir máscara",
          .hint = "Informe os registros existentes no arquivo os quais devem compor o padrão de máscaras",
          .tipo = TipoItemParam::Combo,
          .padrao = "0",
          .regras = {.habilitado = "IGUAL (PIMPORTARPLANOESPEC, 1)"},
          .listaValores = "Com base nos registros I050=0;Com base nos registros I052=1",
          .grupoNome = "Configuração Plano de Contas"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "90 Arquivos",
               .caption = "Importar ECD - SPED Contábil - Parâmetros",
               .ordem = 15}},
};

constexpr const char* kConfirmacaoHistoricosImportacaoECDParams =
    "<b>Atenção!</b> A opção <b>\"Atualizar Cadastros Históricos\"</b> está marcada.<br>\r\n"
    "Esta ação substituirá os históricos existentes com base no arquivo ECD e <b>afetará\r\n"
    "todas as empresas do sistema</b>, não apenas a empresa selecionada.<br>\r\n"
    "Deseja continuar?\r\n\r\n";

// Every parameter the engine and the later steps read, as the panel holds it.
constexpr const char* kChavesImportacaoECDParams[] = {"pCodigoEmpresa",         "pCodigoEstab",
                                                      "pDataInicial",           "pDataFinal",
                                                      "pAtualizarCadastroHist", "pCentroCusto",
                                                      "pImplantarSaldos",       "pImportarLctos",
                                                      "pImportarPlanoEspec",    "pImportarDadosPlanoAnterior",
                                                      "pDefinirMascara"};

std::string DataImportacaoECDParams(fw::Data d) {
    return fmt::format("{:02}/{:02}/{:04}", d.Dia(), d.Mes(), d.Ano());
}

} // namespace

TVornDPImportacaoECDParams::TVornDPImportacaoECDParams(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPImportacaoECDParams) {}

TVornDPImportacaoECDParams::~TVornDPImportacaoECDParams() {
    if (FPasta.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(FPasta, ec);
}

void TVornDPImportacaoECDParams::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const bool navegador =
        fw::EhHttpExe() || GetSessao().EhCloud() || GetSessao().Modo() == fw::ModoExecucao::Web;
    if (!navegador && Param("pAtualizarCadastroHist").GetAsString() == "1" &&
        fw::nMessageDlgPosHelp(kConfirmacaoHistoricosImportacaoECDParams, fw::TipoDialogo::Confirmacao,
                               {"Sim", "Não"}, "ImportacaoECDAtualizarHistoricos") != 0)
        throw fw::EAbort();
}

std::string TVornDPImportacaoECDParams::ArquivoParaLeitura() {
    if (FPasta.empty()) {
        static std::atomic<int> sequencia{0};
        FPasta = std::filesystem::temp_directory_path() /
                 fmt::format("vorn-ecd-parametros-{}-{}", ::getpid(), sequencia.fetch_add(1));
    }
    const auto texto = ArquivoECDParaLeitura(Param("pCaminhoArquivo").GetAsString(), FPasta);
    ExigirTextoECD(texto, "pCaminhoArquivo");
    return texto.string();
}

void TVornDPImportacaoECDParams::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (FWizardControl) return ImportarParcial();
    ExecutarNovaImportacaoAvulsaECD(*this, FWizardControl, [this](fw::ControleWizardAvulso& c) {
        ImportarParcial();
        // The later runs read the file as given: the import unpacks a zip again.
        c.SetParametro("pCaminhoArquivo", Param("pCaminhoArquivo").GetAsString());
    });
}

void TVornDPImportacaoECDParams::ImportarParcial() {
    DisplayParamsSave();
    auto& c = *FWizardControl;
    c.RemoverParametro("PossuiMovimentacaoPlanoEspec");
    for (const char* chave : kChavesImportacaoECDParams)
        c.SetParametro(chave, fw::Trim(Param(chave).GetAsString()));
    c.SetParametro("pDataInicial", DataImportacaoECDParams(Param("pDataInicial").GetAsDate()));
    c.SetParametro("pDataFinal", DataImportacaoECDParams(Param("pDataFinal").GetAsDate()));
    c.SetParametro("pCaminhoArquivo", ArquivoParaLeitura());
    c.SetParametro("pCodigoPadrao", Param("pImportarPlanoEspec").GetAsString() == "1"
                                        ? std::string("-1")
                                        : fw::Trim(Param("pCodigoPadrao").GetAsString()));
    auto importacao = ImportacaoECDFactory()->ImportacaoParcial(c);
    if (!importacao)
        throw fw::EnParam("pImportarPlanoEspec", "Informe se o plano específico é importado do arquivo.");
    fw::TnFraProgresso progresso(Progresso());
    importacao->Progresso(progresso).WizardControl(c).CriarDataSet().Executar();
    Msg(fw::TipoMensagem::Sucesso,
        fmt::format("Plano de contas do arquivo carregado: {} contas.", importacao->DataSet().RecordCount()));
}

static const fw::RegistrarClasse<TVornDPImportacaoECDParams> regDPImportacaoECDParams{
    kClasseDPImportacaoECDParams, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPImportacaoECDParams, kClasseDPImportacaoECDParams)};

} // namespace vorn::ecd
