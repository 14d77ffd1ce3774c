#include "core/sped_ecd/VornDPImportacaoECDResult_U.h"

#include "core/sped_ecd/EtapaAvulsaImportacaoECD.h"
#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"
#include "core/sped_ecd/VornImportacaoECDRelacionamento_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/dm/TnUtilRequestTemp.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>

namespace vorn::ecd {
namespace {

// The file, company and period of the import this run of the wizard made.
constexpr const char* kImportadoECDResult = "ImportacaoECDFeita";

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPImportacaoECDResult = "TVornDPImportacaoECDResult";
constexpr const char* kGradeImportacaoECDResult = "cdsBalanceteMovimento";
constexpr const char* kFormatoImportacaoECDResult = "#,##0.00;(#,##0.00);#,##0.00";

fw::CampoResultado ValorImportacaoECDResult(const char* nome, const char* caption) {
    return {.nome = nome,
            .tipo = TipoCampo::FMTBcd,
            .tamanho = 18,
            .escala = 2,
            .caption = caption,
            .formato = kFormatoImportacaoECDResult};
}

const fw::DeclaracaoProcesso kDeclDPImportacaoECDResult{
    .caption = "Conferir Dados Importados",
    .itens = {ItemNumeroImportacaoECD()},
    .resultados =
        {{.nome = kGradeImportacaoECDResult,
          .campos =
              {{.nome = "CodigoConta", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
               {.nome = "TipoConta", .tipo = TipoCampo::String, .tamanho = 20, .caption = "S/A"},
               {.nome = "ClassifConta",
                .tipo = TipoCampo::String,
                .tamanho = 20,
                .caption = "Classificação Conta"},
               {.nome = "DescrConta", .tipo = TipoCampo::String, .tamanho = 250, .caption = "Descrição"},
               ValorImportacaoECDResult("SaldoAnterior", "Saldo Anterior"),
               ValorImportacaoECDResult("Debito", "Débito"),
               ValorImportacaoECDResult("Credito", "Crédito"),
               ValorImportacaoECDResult("Movimento", "Movimento"),
               ValorImportacaoECDResult("SaldoAtual", "Saldo Atual"),
               {.nome = "CodigoEstab", .tipo = TipoCampo::Smallint},
               {.nome = "Filial", .tipo = TipoCampo::String, .tamanho = 60},
               {.nome = "RelacionarFilial", .tipo = TipoCampo::Smallint},
               {.nome = "CodigoCentroCusto", .tipo = TipoCampo::String, .tamanho = 20},
               {.nome = "DescrCentroCusto", .tipo = TipoCampo::String, .tamanho = 20},
               {.nome = "Ordem", .tipo = TipoCampo::Integer},
               {.nome = "Filtros", .tipo = TipoCampo::String, .tamanho = 500}},
          .sinteticas = fw::LinhasSinteticas{.campo = "TipoConta", .valor = "S"}}},
    .menus = {{.categoria = "90 Arquivos",
               .caption = "Importar ECD - SPED Contábil - Demonstrativo",
               .ordem = 16,
               .controlaDireito = false,
               .classeAreaTrabalho = "TVornDPWizardImportacaoECD"}},
};

constexpr const char* kOcultosImportacaoECDResult[] = {
    "CodigoEstab", "Filial", "RelacionarFilial", "CodigoCentroCusto", "DescrCentroCusto", "Ordem", "Filtros"};

} // namespace

TVornDPImportacaoECDResult::TVornDPImportacaoECDResult(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPImportacaoECDResult) {}

fw::TnClientDataSet& TVornDPImportacaoECDResult::BalanceteMovimento() const {
    return Resultado(kGradeImportacaoECDResult);
}

void TVornDPImportacaoECDResult::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& grade = BalanceteMovimento();
    for (const char* oculto : kOcultosImportacaoECDResult)
        grade.FieldByName(oculto).SetVisible(false);
    for (auto& f : grade.Fields())
        f.SetReadOnly(true);
    // The wizard runs this step when it shows it.
    DesabilitarActionExecutar();
}

void TVornDPImportacaoECDResult::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (FWizardControl) return ImportarEConferir();
    ExecutarImportacaoAvulsaECD(*this, FWizardControl, [this] { ImportarEConferir(); });
}

void TVornDPImportacaoECDResult::ImportarEConferir() {
    const auto inicio = std::chrono::steady_clock::now();
    const auto tempoGasto = [&] {
        const auto gasto =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio);
        Msg(fw::TipoMensagem::Informacao, fmt::format("Tempo gasto: {:02}:{:02}:{:02}", gasto.count() / 3600,
                                                      gasto.count() / 60 % 60, gasto.count() % 60));
    };
    // A file goes in once per run of the wizard: this step shown again (after going back) shows the trial
    // balance of what was written, never a second copy of the entries. Another file, company or period goes
    // in.
    auto& c = *FWizardControl;
    const auto importacao =
        fmt::format("{}|{}|{}|{}", c.GetParametro("pCaminhoArquivo"), c.GetParametro("pCodigoEmpresa"),
                    c.GetParametro("pDataInicial"), c.GetParametro("pDataFinal"));
    try {
        if (c.TemParametro(kImportadoECDResult) && c.GetParametro(kImportadoECDResult) == importacao) {
            Msg(fw::TipoMensagem::Informacao, "O arquivo já foi importado nesta execução do assistente: o "
                                              "balancete mostra o que foi gravado.");
        } else {
            Importar();
            if (!ControleMensagem().TemErro()) c.SetParametro(kImportadoECDResult, importacao);
        }
        GerarBalancete();
    } catch (...) {
        tempoGasto();
        throw;
    }
    tempoGasto();
}

void TVornDPImportacaoECDResult::Importar() {
    auto& c = *FWizardControl;
    auto& con = GetSessao().GetConexao();
    std::unique_ptr<fw::TnClientDataSet> relacao;
    if (c.TemParametro("idrequest"))
        relacao =
            fw::TnUtilRequestTemp(con).GetTempDataCDS(std::stoll(fw::Trim(c.GetParametro("idrequest"))));
    const auto fabrica = ImportacaoECDFactory();
    auto completa = fabrica->ImportacaoCompleta();
    // The working rows, with the accounts the synthetic relations ask for, are the relation of the import.
    if (relacao && relacao->Active())
        completa->CarregarDataSet(*relacao);
    else
        completa->CriarDataSet();
    // Every road here (the wizard, the step run alone) meets the relation's rule before anything is written.
    if (TemContaAnaliticaSemRelacionamentoECD(completa->DataSet())) throw fw::ENError(kSemRelacionamentoECD);
    fw::TnFraProgresso progresso(Progresso());
    progresso.MostrarTexto("Processando Relacionamento Conta Sintética...");
    auto sinteticas = fabrica->RelacionamentoContaSintetica(c);
    if (!sinteticas) throw fw::ENError("Informe se o plano específico é importado do arquivo.");
    sinteticas->WizardControl(c).DataSet(completa->DataSet()).Executar();
    completa->Progresso(progresso).WizardControl(c).Mensagens(ControleMensagem()).Executar();
}

// The trial balance of the period, unless the import reported an error.
void TVornDPImportacaoECDResult::GerarBalancete() {
    auto& grade = BalanceteMovimento();
    grade.EmptyDataSet();
    if (ControleMensagem().TemErro()) return;
    auto& c = *FWizardControl;
    auto modulo = GetSessao().Servico<fw::Instancias>().CriarDMNovo("TVornDPConsultaBalanceteMovimento");
    auto& balancete = dynamic_cast<fw::TnDMPowerParam&>(*modulo);
    for (const char* chave : {"pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal"})
        balancete.Param(chave).SetValue(c.GetParametro(chave));
    for (const auto& [alias, valor] : {std::pair{"pTipoConsultaBalancete", "1"},
                                       {"pQuebrarMovPeriodo", "0"},
                                       {"pGerarCentroCusto", "1"},
                                       {"pImpSaldoZero", "0"},
                                       {"pTipoSaldoCtb", "0"},
                                       {"pRelacionarEstab", "0"},
                                       {"pDemonstrarUsuario", "0"},
                                       {"pDetalharClienteFornecedor", "1"},
                                       {"pGerarMoedaFuncionalEmReais", "0"},
                                       {"pCodigoMoeda", ""},
                                       {"pCodigoIdioma", ""}})
        balancete.Param(alias).SetValue(valor);
    balancete.Executar();
    auto& origem = balancete.Resultado("cdsBalancete");
    std::vector<std::pair<fw::TnField*, const fw::TnField*>> campos;
    for (auto& f : grade.Fields())
        if (const auto* de = origem.FindField(f.Nome())) campos.emplace_back(&f, de);
    for (auto& [para, de] : campos)
        para->SetReadOnly(false);
    for (origem.First(); !origem.Eof(); origem.Next()) {
        grade.Append();
        for (auto& [para, de] : campos)
            para->SetValue(de->Value());
        grade.Post();
    }
    for (auto& [para, de] : campos)
        para->SetReadOnly(true);
    grade.MergeChangeLog();
    grade.First();
}

static const fw::RegistrarClasse<TVornDPImportacaoECDResult> regDPImportacaoECDResult{
    kClasseDPImportacaoECDResult, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPImportacaoECDResult, kClasseDPImportacaoECDResult)};

} // namespace vorn::ecd
