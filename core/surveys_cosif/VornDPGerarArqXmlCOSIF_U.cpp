// "BACEN": writes the COSIF document 4010 or 4016 of a company through the COSIF generators. Periods before
// 01/2025 are refused with a warning. In a job the file goes to the job's folder and is offered as a
// download; otherwise to a folder inside the data folder.

#include "core/surveys_cosif/VornGerarArqXmlCOSIF.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Texto.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/TnJob.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPGerarArqXmlCOSIF = "TVornDPGerarArqXmlCOSIF";

const fw::DeclaracaoProcesso kDeclDPGerarArqXmlCOSIF{
    .caption = "BACEN",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pCodigoEstab",
               .caption = "Filial",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOESTAB"},
              {.alias = "pCodigoPlanoReferencial",
               .caption = "Plano Referencial",
               .tipo = fw::TipoItemParam::Inteiro,
               .requerido = true},
              {.alias = "pTipoArquivo",
               .caption = "Tipo Arquivo",
               .tipo = fw::TipoItemParam::Combo,
               .requerido = true,
               .listaValores = "4010 - Balancete Geral=1;4016 - Balanço Geral=2;"},
              {.alias = "pCompetencia",
               .caption = "Competência",
               .hint = "Informe o a competência",
               .tipo = fw::TipoItemParam::MesAno,
               .regras = {.habilitado = "IGUAL( PTIPOARQUIVO, 1)",
                          .requerido = "IGUAL( PTIPOARQUIVO, 1)",
                          .limpar = "DIFERENTE( PTIPOARQUIVO, 1)"}},
              {.alias = "pSemestre",
               .caption = "Semestre",
               .tipo = fw::TipoItemParam::Combo,
               .regras = {.habilitado = "IGUAL( PTIPOARQUIVO, 2)",
                          .requerido = "IGUAL( PTIPOARQUIVO, 2)",
                          .limpar = "DIFERENTE( PTIPOARQUIVO, 2)"},
               .listaValores = "1° Semestre=1;2° Semestre=2"},
              {.alias = "pAno",
               .caption = "Ano",
               .tipo = fw::TipoItemParam::Ano,
               .regras = {.habilitado = "IGUAL( PTIPOARQUIVO, 2)",
                          .requerido = "IGUAL( PTIPOARQUIVO, 2)",
                          .limpar = "DIFERENTE( PTIPOARQUIVO, 2)"}},
              {.alias = "pTipoRemessa",
               .caption = "Tipo de Remessa",
               .tipo = fw::TipoItemParam::Combo,
               .requerido = true,
               .listaValores = "Inclusão=1;Substituição=2"},
              {.alias = "pPastaDestino",
               .caption = "Pasta",
               .hint = "Informe o caminho para criação do arquivo XML",
               .tipo = fw::TipoItemParam::Pasta,
               .dicionario = "DICDIRETORIO",
               .requerido = true},
              {.alias = "pArquivo",
               .caption = "Arquivo XML",
               .tipo = fw::TipoItemParam::Oculto,
               .visivel = false,
               .salvar = false}},
    .menus = {{.categoria = "90 Arquivos", .caption = "BACEN", .ordem = 130}},
};

class TVornDPGerarArqXmlCOSIF : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarArqXmlCOSIF(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPGerarArqXmlCOSIF) {}

protected:
    void DepoisConfigurar() override {
        TnDMPowerParam::DepoisConfigurar();
        // The browser downloads the file from the job: there is no folder to name.
        if (fw::EhHttpExe()) {
            Param("pPastaDestino").SetVisivel(false);
            Param("pPastaDestino").SetRequerido(false);
        }
    }

    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        FAbortarGeracao = false;
        const auto tipo = fw::InteiroOuZero(Param("pTipoArquivo").GetAsString());
        const bool antes = (tipo == 1 && Param("pCompetencia").GetAsDate() < fw::Data(2025, 1, 1)) ||
                           (tipo == 2 && Param("pAno").GetAsDate().Ano() < 2025);
        if (!antes) return;
        FAbortarGeracao = true;
        Msg(fw::TipoMensagem::Aviso,
            "Atenção: Essa rotina gera apenas informações à partir do período 01/2025. "
            "Corrija o período informado e execute a rotina novamente.");
    }

    void ExecutarProcesso() override {
        TnDMPowerParam::ExecutarProcesso();
        Param("pArquivo").SetValue("");
        if (FAbortarGeracao) return;
        const auto empresa = Param("pCodigoEmpresa").GetAsInt64();
        GetSessao().ExigirEmpresa(empresa);
        const auto inteiro = [this](const char* alias) {
            return fw::InteiroOuZero(Param(alias).GetAsString());
        };
        TRecParametros p{
            .CodigoEmpresa = static_cast<int>(empresa),
            .CodigoEstab = inteiro("pCodigoEstab"),
            .CodigoPlanoReferencial = inteiro("pCodigoPlanoReferencial"),
            .TipoArquivo = inteiro("pTipoArquivo") == 2 ? TnTipoArquivo::ta4016 : TnTipoArquivo::ta4010,
            .Competencia = Param("pCompetencia").GetAsDate(),
            .Semestre = inteiro("pSemestre") == 2 ? TnSemestre::ts2Semestre : TnSemestre::ts1Semestre,
            .Ano = Param("pAno").GetAsDate(),
            .TipoRemessa =
                inteiro("pTipoRemessa") == 2 ? TnTipoRemessa::trSubstituicao : TnTipoRemessa::trInclusao,
            .PastaDestino = Pasta()};
        // [COSIF] Schema names another schema file; empty keeps the stand-in under the data folder.
        p.Schema = fw::Trim(fw::TnConfig().LerString("COSIF", "Schema"));
        auto gerador = TVornGerarArqXmlCOSIFFactory::Gerador(p.TipoArquivo);
        gerador->Parametros(p).Gerar(GetSessao()).Validar();
        const auto arquivo = gerador->Salvar();
        for (const auto& m : gerador->Mensagens()) {
            Msg(m.aviso ? fw::TipoMensagem::Aviso : fw::TipoMensagem::Informacao, m.texto);
            for (const auto& d : m.detalhes)
                Msg(fw::TipoMensagem::Aviso, d);
        }
        if (!arquivo) throw fw::ENError("O arquivo XML não pôde ser gravado.");
        Param("pArquivo").SetValue(arquivo->string());
        if (auto* job = GetSessao().Servico<fw::JobAtual>().job)
            job->AdicionarArquivo({arquivo->filename().string(), *arquivo, "application/xml"});
        Msg(fw::TipoMensagem::Sucesso, "Arquivo gerado: " + arquivo->filename().string());
    }

private:
    std::filesystem::path Pasta() {
        if (const auto& atual = GetSessao().Servico<fw::JobAtual>(); atual.job) return atual.pasta;
        try {
            return fw::CaminhoNaPastaDados(Param("pPastaDestino").GetAsString());
        } catch (const fw::ENError& e) {
            throw fw::EnParam("pPastaDestino", e.what());
        }
    }

    bool FAbortarGeracao = false;
};

} // namespace

static const fw::RegistrarClasse<TVornDPGerarArqXmlCOSIF> regDPGerarArqXmlCOSIF{
    kClasseDPGerarArqXmlCOSIF, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarArqXmlCOSIF, kClasseDPGerarArqXmlCOSIF)};

} // namespace vorn
