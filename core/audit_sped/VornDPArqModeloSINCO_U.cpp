/*
 * Runs the SINCO export as a parameter process, in a web job or on the desktop. Validation turns
 * the panel's texts into FParametros and settles the target folder in FCaminho; execution uses
 * both and reads no panel item again, so it has to follow a successful validation. The generator
 * returns either files or errors. Errors are shown and the files removed, while a good result is
 * listed with its line counts and, inside a job, packed into one zip.
 */
#include "core/audit_sped/VornDPArqModeloSINCO_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/base/Zip.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/TnJob.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPArqModeloSINCO = "TVornDPArqModeloSINCO";
constexpr const char* kZipArqModeloSINCO = "SINCO.zip";

// The numbers in the value lists are part of the logic: ValidarDado takes pIncluirChave as yes
// when it reads 1 and hands the number of pContaContabil to FormaCodigoSINCODe. Renumbering a
// choice here changes what is generated.
const fw::DeclaracaoProcesso kDeclDPArqModeloSINCO{
    .caption = "SINCO - Sistema de Coleta de Dados",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            {.alias = "pCodigoEstab",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .requerido = true},
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            // A folder under the data folder: a path from outside never reaches the rest of the disk.
            {.alias = "pCaminhoDestino",
             .caption = "Caminho para Destino Arquivos",
             .hint = "Pasta, dentro da pasta de dados, onde os arquivos serão gravados",
             .tipo = fw::TipoItemParam::Texto,
             .padrao = "sinco",
             .requerido = true},
            {.alias = "pIncluirChave",
             .caption = "Incluir Numeração de Chave",
             .tipo = fw::TipoItemParam::SimNao,
             .padrao = "0",
             .requerido = true,
             .listaValores = "Sim=1;Não=0"},
            {.alias = "pContaContabil",
             .caption = "Conta Contábil",
             .tipo = fw::TipoItemParam::Combo,
             .padrao = "1",
             .requerido = true,
             .listaValores = "Classificação e Código Reduzido=1;Código Reduzido=2"},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "90 Arquivos", .caption = "SINCO - Sistema de Coleta de Dados", .ordem = 20}},
};

// Up to 31/12/2001 and from 01/01/2002 on the files are collected apart.
const fw::Data kUltimoDiaAntigoSINCO{2001, 12, 31};

} // namespace

TVornDPArqModeloSINCO::TVornDPArqModeloSINCO(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPArqModeloSINCO) {}

void TVornDPArqModeloSINCO::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The browser downloads the files from the job: there is no folder to name.
    if (fw::EhHttpExe()) {
        Param("pCaminhoDestino").SetVisivel(false);
        // A hidden item that stayed required could stop the run over a value the user has no way
        // to enter.
        Param("pCaminhoDestino").SetRequerido(false);
    }
}

void TVornDPArqModeloSINCO::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& p = FParametros;
    // Starts from empty parameters, so a second run on the same instance inherits nothing from the
    // one before.
    p = {};
    p.empresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    if (p.empresa <= 0) throw fw::EnParam("pCodigoEmpresa", "Informe a empresa!");
    p.estabs = fw::Trim(Param("pCodigoEstab").GetAsString());
    // The parse serves to refuse an empty or malformed range; its result is dropped and the
    // generator receives the trimmed text. A malformed range is reported on the establishment item
    // with the parser's own message.
    try {
        if (fw::ParseIntervalo(p.estabs).empty()) throw fw::EnParam("pCodigoEstab", "Informe a filial!");
    } catch (const fw::EFiltroInvalido& e) {
        throw fw::EnParam("pCodigoEstab", e.what());
    }
    // An unreadable date and a missing one both end as the null date, so one test covers the two
    // cases.
    p.dataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    if (p.dataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial inválida!");
    p.dataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    if (p.dataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Data final inválida!");
    if (p.dataFinal < p.dataInicial)
        throw fw::EnParam("pDataInicial", "A data final não pode ser anterior à data inicial!");
    // Only a period that crosses the boundary is refused: 01/12/2001 to 31/12/2001 passes,
    // 01/01/2002 to 31/01/2002 passes, 31/12/2001 to 01/01/2002 does not.
    if (p.dataInicial <= kUltimoDiaAntigoSINCO && p.dataFinal > kUltimoDiaAntigoSINCO)
        throw fw::EnParam("pDataInicial",
                          "O período não pode começar até 31/12/2001 e terminar depois dessa data: gere os "
                          "arquivos de cada lado dessa data em separado.");
    p.incluirChave = fw::InteiroOuZero(Param("pIncluirChave").GetAsString()) == 1;
    p.forma = FormaCodigoSINCODe(fw::InteiroOuZero(Param("pContaContabil").GetAsString()));
    // The first handler lets errors already tied to a panel item through with their own text.
    // Other framework errors, such as the folder that could not be created, are replaced by one
    // general message on the destination item.
    try {
        FCaminho = PastaDestino();
    } catch (const fw::EnParam&) {
        throw;
    } catch (const fw::ENError&) {
        throw fw::EnParam("pCaminhoDestino", "Caminho para destino dos arquivos inválido!");
    }
}

std::filesystem::path TVornDPArqModeloSINCO::PastaDestino() {
    // Inside a job the panel's text is not consulted at all, which is why DepoisConfigurar may
    // hide that item.
    if (const auto& atual = GetSessao().Servico<fw::JobAtual>(); atual.job) return atual.pasta;
    auto texto = fw::Trim(Param("pCaminhoDestino").GetAsString());
    // A text of blanks falls back to the same folder name the declaration gives as default.
    if (texto.empty()) texto = "sinco";
    std::filesystem::path pasta;
    try {
        pasta = fw::CaminhoNaPastaDados(texto);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pCaminhoDestino", e.what());
    }
    if (!fw::ValidarForcarDir(pasta)) throw fw::ENError("A pasta não pôde ser criada.");
    return pasta;
}

void TVornDPArqModeloSINCO::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Progresso().Texto("Gerando arquivos do SINCO...");
    // Clears the results of an earlier run first, so that old files do not remain beside the new
    // ones when this run writes fewer.
    ApagarArquivosSINCO(FCaminho);
    const auto resultado = GerarArquivosSINCO(GetSessao(), FParametros, FCaminho);
    if (!resultado.erros.empty()) {
        for (const auto& erro : resultado.erros)
            Msg(fw::TipoMensagem::Erro, erro);
        // Incomplete files are not left to be delivered.
        ApagarArquivosSINCO(FCaminho);
        Msg(fw::TipoMensagem::Erro, "Os arquivos do SINCO não foram gerados: corrija os lançamentos acima.");
        // A plain return, not an exception: the user gets the error messages, and neither the zip
        // nor the success message follows.
        return;
    }
    for (const auto& arquivo : resultado.arquivos)
        Msg(fw::TipoMensagem::Informacao,
            fmt::format("{}: {} linha(s)", arquivo.caminho.filename().string(), arquivo.linhas));
    OferecerNoJob(resultado);
    Msg(fw::TipoMensagem::Sucesso, "Arquivos do SINCO gerados em " + FCaminho.string());
}

void TVornDPArqModeloSINCO::OferecerNoJob(const ResultadoSINCO& resultado) {
    auto* job = GetSessao().Servico<fw::JobAtual>().job;
    // Outside a job there is nothing to offer; the files stay in the folder where they were
    // written.
    if (!job) return;
    std::vector<std::filesystem::path> arquivos;
    for (const auto& arquivo : resultado.arquivos)
        arquivos.push_back(arquivo.caminho);
    // The zip goes into the same folder as the files it packs. Its contents come from the
    // generator's list, not from a folder scan, so the zip cannot end up inside itself.
    const auto zip = FCaminho / kZipArqModeloSINCO;
    fw::CompressLista(zip, arquivos);
    job->AdicionarArquivo({kZipArqModeloSINCO, zip, "application/zip"});
}

static const fw::RegistrarClasse<TVornDPArqModeloSINCO> regDPArqModeloSINCO{
    kClasseDPArqModeloSINCO, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPArqModeloSINCO, kClasseDPArqModeloSINCO)};

} // namespace vorn
