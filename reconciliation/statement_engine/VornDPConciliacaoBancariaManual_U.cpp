#include "reconciliation/statement_engine/VornDPConciliacaoBancariaManual_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/ImportacaoOpenFinance.h"
#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseManual = "TVornDPConciliacaoBancariaManual";
constexpr const char* kClasseBrevo = "TVornDPConciliacaoBancariaManualBrevo";
constexpr const char* kTipoLocalOpenFinance = "3";

std::vector<fw::ItemParam> ItensImportacaoManual(const char* tiposLocal, const char* tipoPadrao) {
    return {
        {.alias = "pTipoLocal",
         .caption = "Tipo do Local",
         .tipo = fw::TipoItemParam::Combo,
         .padrao = tipoPadrao,
         .requerido = true,
         .listaValores = tiposLocal},
        {.alias = "pTipoExtrato",
         .caption = "Extrato Bancário",
         .tipo = fw::TipoItemParam::Combo,
         .padrao = "1",
         .listaValores = "Nacional=1;Internacional=2"},
        {.alias = "pArquivo",
         .caption = "Caminho do arquivo",
         .tipo = fw::TipoItemParam::ArquivoAbrir,
         .regras = {.habilitado = "IGUAL(PTIPOLOCAL,1)", .limpar = "DIFERENTE(PTIPOLOCAL,1)"},
         .filtroArquivo = "Extratos (*.ofx;*.ofc;*.txt;*.ret)|*.ofx;*.ofc;*.txt;*.ret|Todos (*.*)|*.*"},
        {.alias = "pDiretorio",
         .caption = "Caminho do diretório",
         .tipo = fw::TipoItemParam::Pasta,
         .regras = {.habilitado = "IGUAL(PTIPOLOCAL,2)", .limpar = "DIFERENTE(PTIPOLOCAL,2)"}},
        {.alias = "pDataInicial", .caption = "Data Inicial", .tipo = fw::TipoItemParam::Data},
        {.alias = "pDataFinal", .caption = "Data Final", .tipo = fw::TipoItemParam::Data},
    };
}

const fw::DeclaracaoProcesso kDeclManual{
    .caption = "Importação",
    .itens = ItensImportacaoManual("Arquivo Único=1;Vários Arquivos=2;Open Finance=3", "1"),
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\20 Importação",
               .caption = "Importação",
               .ordem = 10}},
};

const fw::DeclaracaoProcesso kDeclBrevo{
    .caption = "Importação Manual",
    .itens = ItensImportacaoManual("Vários Arquivos=2", "2"),
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária", .caption = "Importação Manual"}},
};

fw::Data DataParametroManual(const std::string& texto) {
    return fw::Data::TryParse(fw::Trim(texto)).value_or(fw::Data());
}

} // namespace

TVornDPConciliacaoBancariaManual::TVornDPConciliacaoBancariaManual(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclManual) {}

TVornDPConciliacaoBancariaManual::TVornDPConciliacaoBancariaManual(fw::Sessao& s,
                                                                   const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(s, declaracao) {}

TImportacaoBancariaParams TVornDPConciliacaoBancariaManual::LerParametros() {
    const auto tipoLocal = fw::Trim(Param("pTipoLocal").GetAsString());
    const bool openFinance = tipoLocal == kTipoLocalOpenFinance;
    if (tipoLocal != "1" && tipoLocal != "2" && !openFinance)
        throw fw::EnParam("pTipoLocal", "Tipo do Local inválido: informe Arquivo Único ou Vários Arquivos.");
    const auto inicial = Param("pDataInicial").GetAsString();
    const auto final = Param("pDataFinal").GetAsString();
    TImportacaoBancariaParams p{
        .TipoLocal = openFinance ? 3 : (tipoLocal == "1" ? 1 : 2),
        .Arquivo = CaminhoExtratoNaPastaDados(Param("pArquivo").GetAsString(), "pArquivo"),
        .Diretorio = CaminhoExtratoNaPastaDados(Param("pDiretorio").GetAsString(), "pDiretorio"),
        .TipoExtrato = fw::Trim(Param("pTipoExtrato").GetAsString()) == "2" ? 2 : 1,
        .DataInicial = DataParametroManual(inicial),
        .DataFinal = DataParametroManual(final)};
    // A window needs both ends, each a date.
    if (!fw::Trim(inicial).empty() && p.DataInicial.IsNull())
        throw fw::EnParam("pDataInicial", "Data Inicial inválida.");
    if (!fw::Trim(final).empty() && p.DataFinal.IsNull())
        throw fw::EnParam("pDataFinal", "Data Final inválida.");
    if (p.DataInicial.IsNull() != p.DataFinal.IsNull())
        throw fw::EnParam(p.DataInicial.IsNull() ? "pDataInicial" : "pDataFinal",
                          "Informe a Data Inicial e a Data Final, ou nenhuma das duas.");
    if (!p.DataInicial.IsNull() && p.DataFinal < p.DataInicial)
        throw fw::EnParam("pDataFinal", "A Data Final deve ser igual ou posterior à Data Inicial.");
    // The service is asked for a period: both dates are needed.
    if (openFinance && p.DataInicial.IsNull())
        throw fw::EnParam("pDataInicial",
                          "Informe a Data Inicial e a Data Final do mês a importar do Open Finance.");
    return p;
}

void TVornDPConciliacaoBancariaManual::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto params = LerParametros();
    if (params.TipoLocal == 3) return ImportarOpenFinance(params);
    TVornImportacaoBancaria importacao(GetSessao(), ControleMensagem());
    std::vector<ArquivoImportado> importados;
    try {
        importados = importacao.Importar(params);
    } catch (const std::exception& e) {
        ControleMensagem().AddErro("Houve problema(s) na importação: " + fw::TextoErroParaUsuario(e));
        throw;
    }
    if (fw::EhExecutorJobs() && ControleMensagem().Filhos().empty())
        ControleMensagem().AddAviso(
            "Importação bancária executada, porém nenhum dado foi encontrado para importar.");
    // A web run asks the browser for it: the opening shows nothing where no one collects.
    if (importados.size() != 1 || !importacao.ExecutarConferenciaBancaria() || fw::EhExecutorJobs()) return;
    const auto& i = importados.front();
    const auto atual = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (atual.IsNull() || atual.AsInt() != i.empresa) return;
    AbrirConferenciaExtrato(GetSessao(), {.empresa = i.empresa,
                                          .contaBancaria = i.contaBancaria,
                                          .inicio = i.resultado.inicio,
                                          .fim = i.resultado.fim,
                                          .arquivo = i.arquivo});
}

// The selected establishment's month: bank, then card and investments.
void TVornDPConciliacaoBancariaManual::ImportarOpenFinance(const TImportacaoBancariaParams& params) {
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    const auto estab = GetSessao().Selecao().GetParam("CodigoEstab");
    if (empresa.IsNull() || estab.IsNull())
        throw fw::EnParam("pTipoLocal", "Selecione a empresa e a filial a importar do Open Finance.");
    try {
        ImportarMesOpenFinance(GetSessao(), ControleMensagem(),
                               {.empresa = empresa.AsInt(),
                                .estab = estab.AsInt(),
                                .dataInicial = params.DataInicial,
                                .dataFinal = params.DataFinal});
    } catch (const std::exception& e) {
        ControleMensagem().AddErro("Houve problema(s) na importação: " + fw::TextoErroParaUsuario(e));
        throw;
    }
}

TVornDPConciliacaoBancariaManualBrevo::TVornDPConciliacaoBancariaManualBrevo(fw::Sessao& s)
    : TVornDPConciliacaoBancariaManual(s, kDeclBrevo) {}

static const fw::RegistrarClasse<TVornDPConciliacaoBancariaManual> regDPConciliacaoBancariaManual{
    kClasseManual, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclManual, kClasseManual)};
static const fw::RegistrarClasse<TVornDPConciliacaoBancariaManualBrevo> regDPConciliacaoBancariaManualBrevo{
    kClasseBrevo, kClasseManual, fw::AcoesDoProcesso(kDeclBrevo, kClasseBrevo)};

} // namespace vorn
