// Third step of the survey wizard ("Resultado"): writes the company's survey line, one ";"-separated line
// named after the survey, the company and the year. In a job the file goes to the job's folder and is
// offered as a download; otherwise under the data folder, in the folder chosen in the first step.

#include "core/surveys_cosif/VornPesquisaIBGEInterfaces_U.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/IWizard.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/TnJob.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <fstream>

namespace vorn {
namespace {

constexpr const char* kClasseDPGerarDadosPesquisaIBGEResult = "TVornDPGerarDadosPesquisaIBGEResult";
constexpr const char* kFalhaPesquisaIBGEResult =
    "Ocorreu um problema ao tentar gerar o arquivo! Mensagem original: ";

fw::ItemParam RespostaPesquisaIBGEResult(std::string alias, std::string caption, std::string hint = {}) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = fw::TipoItemParam::Texto};
}

const fw::DeclaracaoProcesso kDeclDPGerarDadosPesquisaIBGEResult{
    .caption = "Resultado",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = fw::TipoItemParam::Data,
               .requerido = true},
              {.alias = "pPastaDestino",
               .caption = "Download Arquivo Gerado",
               .tipo = fw::TipoItemParam::Pasta,
               .dicionario = "DICDIRETORIO"},
              // Run on its own, the step asks the questionnaire's answers the wizard's parameters step asks.
              {.alias = "pSituacaoCadastral3112",
               .caption = "Situação Cadastral em 31/12 do Ano da Data Final",
               .hint = "01 - Em operação; 03 - Paralisada com informação; 04 - Extinta com informação"},
              {.alias = "pMudancasEstruturais",
               .caption = "Mudanças Estruturais",
               .hint = "01 - Fusão ou cisão total; 02 - Cisão parcial; 03 - Incorporação; 06 - Alteração de "
                       "CNPJ; 00 - Não houve mudanças"},
              {.alias = "pFormaTributEmpresa",
               .caption = "Forma de Tributação Utilizada pela Empresa",
               .hint = "1 - Lucro Real; 2 - Lucro Presumido ou Arbitrado; 3 - Simples Nacional; 4 - Imune ou "
                       "Isenta"},
              // The other answers, not required: a survey asks only some of them.
              RespostaPesquisaIBGEResult("pMesOcorSitCad", "Mês da Ocorrência para as Situações cadastrais"),
              RespostaPesquisaIBGEResult("pAnoOcorSitCad", "Ano da Ocorrência para as Situações cadastrais"),
              RespostaPesquisaIBGEResult("pCNPJPrimeiro", "Primeiro CNPJ"),
              RespostaPesquisaIBGEResult("pCNPJSegundo", "Segundo CNPJ"),
              RespostaPesquisaIBGEResult("pCNPJTerceiro", "Terceiro CNPJ"),
              RespostaPesquisaIBGEResult(
                  "pClasseComercio", "Classe Principal do Comércio",
                  "1 - Comércio Varejista; 2 - Comércio Atacadista; 3 - Representação"),
              RespostaPesquisaIBGEResult("pPrincipaisProdutos01", "Principais Mercadorias Revendidas 01"),
              RespostaPesquisaIBGEResult("pPrincipaisProdutos02", "Principais Mercadorias Revendidas 02"),
              RespostaPesquisaIBGEResult("pPrincipaisProdutos03", "Principais Mercadorias Revendidas 03"),
              RespostaPesquisaIBGEResult("pPOS150Dsc", "Principais valores acima de 30% do total 1"),
              RespostaPesquisaIBGEResult("pPOS151Valor", "Valor 1"),
              RespostaPesquisaIBGEResult("pPOS152Dsc", "Principais valores acima de 30% do total 2"),
              RespostaPesquisaIBGEResult("pPOS153Valor", "Valor 2"),
              RespostaPesquisaIBGEResult("pPOS154Dsc", "Principais valores acima de 30% do total 3"),
              RespostaPesquisaIBGEResult("pPOS155Valor", "Valor 3"),
              RespostaPesquisaIBGEResult("pPOS307", "Outras Formas de Ligação entre Empresas",
                                         "01, 02, 03 ou 00 - Não há outras formas de ligação")},
    .verificaSelecao = "CODIGOEMPRESA",
    .menus = {{.categoria = "05 Utilitários",
               .caption = "Gerar Arquivo Pesquisa Comércio IBGE - Resultado",
               .ordem = 140,
               .controlaDireito = false}},
};

class TVornDPGerarDadosPesquisaIBGEResult : public fw::TnDMPowerParam, public fw::IWizardItem {
public:
    explicit TVornDPGerarDadosPesquisaIBGEResult(fw::Sessao& s)
        : TnDMPowerParam(s, kDeclDPGerarDadosPesquisaIBGEResult) {}

    void SetControl(fw::IWizardControl* controle) override { FWizardControl = controle; }
    // The file is written as soon as the wizard shows the step. Its panel takes every answer of the wizard:
    // the browser runs the step again as a new instance on the panel's values, out of the wizard.
    void Show() override {
        if (!FWizardControl) return;
        for (const auto& item : Declaracao().itens)
            Param(item.alias).SetValue(FWizardControl->GetParametro(item.alias));
        Executar();
    }

protected:
    void ExecutarProcesso() override {
        TnDMPowerParam::ExecutarProcesso();
        const int empresa = static_cast<int>(Param("pCodigoEmpresa").GetAsInt64());
        GetSessao().ExigirEmpresa(empresa);
        ExigirRespostas();
        std::filesystem::path arquivo;
        try {
            arquivo = Gerar(empresa);
        } catch (const fw::EnParam&) {
            throw;
        } catch (const std::exception& e) {
            throw fw::ENError(kFalhaPesquisaIBGEResult + std::string(e.what()));
        }
        Msg(fw::TipoMensagem::Sucesso, "Arquivo gerado com sucesso: " + arquivo.string());
    }

private:
    // The wizard's answer, else the step's own (run on its own, the step asks them).
    std::string Resposta(const std::string& alias) {
        if (FWizardControl) {
            if (auto valor = FWizardControl->GetParametro(alias); !fw::Trim(valor).empty()) return valor;
        }
        return TemParam(alias) ? fw::Trim(Param(alias).GetAsString()) : std::string();
    }

    // A file without the questionnaire's answers is no survey answered: it is never written so.
    void ExigirRespostas() {
        for (const char* alias : {"pSituacaoCadastral3112", "pMudancasEstruturais", "pFormaTributEmpresa"})
            if (Resposta(alias).empty())
                throw fw::EnParam(alias,
                                  fmt::format("Informe \"{}\": o arquivo da pesquisa leva as respostas do "
                                              "questionário. Gere-o pelo assistente da pesquisa ou "
                                              "informe as respostas.",
                                              Param(alias).Caption()));
    }

    std::filesystem::path Gerar(int empresa) {
        auto& con = GetSessao().GetConexao();
        const auto tipoRs = con.ExecuteQuery(
            "SELECT TIPOPESQUISA FROM CONFIGIBGE WHERE CODIGOEMPRESA = :pEmpresa", {fw::Variant(empresa)});
        if (tipoRs->RecordCount() == 0 || tipoRs->Valor(0, 0).IsNull())
            throw fw::ENError("A empresa não possui configuração IBGE.");
        const int tipo = tipoRs->Valor(0, 0).AsInt();
        const auto gerador = ICtbPesquisaIBGEFactory::Criar(tipo);
        auto leitura = LerDadosPesquisaIBGE(con, empresa, tipo);
        for (const auto& aviso : leitura.avisos)
            Msg(fw::TipoMensagem::Aviso, aviso);
        for (const auto& campo : gerador->Layout())
            if (const auto* alias = AliasRespostaPesquisaIBGE(campo))
                leitura.dados.respostas[*alias] = FWizardControl && !TemParam(*alias)
                                                      ? FWizardControl->GetParametro(*alias)
                                                      : Resposta(*alias);
        const auto pasta = Pasta();
        const auto arquivo = pasta / fmt::format("{}-Empresa-{}-Ano-{}.CSV", gerador->Nome(), empresa,
                                                 Param("pDataInicial").GetAsDate().Ano());
        {
            std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
            saida << RenderizarLinhaPesquisaIBGE(gerador->Layout(), leitura.dados) << "\r\n";
            if (!saida)
                throw fw::ENError("Não foi possível gravar o arquivo " + arquivo.filename().string() + ".");
        }
        if (auto* job = GetSessao().Servico<fw::JobAtual>().job)
            job->AdicionarArquivo({arquivo.filename().string(), arquivo, "text/csv"});
        return arquivo;
    }

    std::filesystem::path Pasta() {
        if (const auto& atual = GetSessao().Servico<fw::JobAtual>(); atual.job) return atual.pasta;
        auto texto = fw::Trim(Param("pPastaDestino").GetAsString());
        if (texto.empty()) texto = "ibge";
        std::filesystem::path pasta;
        try {
            pasta = fw::CaminhoNaPastaDados(texto);
        } catch (const fw::ENError& e) {
            throw fw::EnParam("pPastaDestino", e.what());
        }
        if (!fw::ValidarForcarDir(pasta)) throw fw::ENError("A pasta de destino não pôde ser criada.");
        return pasta;
    }

    fw::IWizardControl* FWizardControl = nullptr;
};

} // namespace

static const fw::RegistrarClasse<TVornDPGerarDadosPesquisaIBGEResult> regDPGerarDadosPesquisaIBGEResult{
    kClasseDPGerarDadosPesquisaIBGEResult, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarDadosPesquisaIBGEResult, kClasseDPGerarDadosPesquisaIBGEResult)};

} // namespace vorn
