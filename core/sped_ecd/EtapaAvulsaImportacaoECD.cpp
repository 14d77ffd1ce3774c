/*
 * Runs the ECD import steps one at a time in batch mode, carrying between separate runs the state
 * they share through a wizard control. The first step works on a fresh control, which is then
 * stored under a number reported to the user. Each later step receives that number, reads the
 * control back, works on it and stores it again under the same number. During the work the step's
 * control pointer refers to a local object, and it is null again afterwards.
 */
#include "core/sped_ecd/EtapaAvulsaImportacaoECD.h"

#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/dm/TnUtilRequestTemp.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn::ecd {
namespace {

// Request data untouched this long belongs to a run the user left.
constexpr std::int64_t kValidadeMsImportacaoAvulsaECD = 24LL * 60 * 60 * 1000;

void ExigirLoteImportacaoAvulsaECD(fw::TnDMPowerParam& etapa) {
    if (etapa.GetSessao().Modo() != fw::ModoExecucao::Lote)
        throw fw::ENError(kSomenteAssistenteImportacaoECD);
}

// The control lent to the step for the length of the run.
class EmprestimoControleECD {
public:
    // Holds a reference to the step's own pointer, so the step sees the lent control at once. The
    // destructor sets null, not the earlier value, and also runs when the work throws, so no
    // pointer to a dead local remains.
    EmprestimoControleECD(fw::IWizardControl*& controle, fw::IWizardControl& emprestado)
        : controle_(controle) {
        controle_ = &emprestado;
    }
    ~EmprestimoControleECD() { controle_ = nullptr; }
    EmprestimoControleECD(const EmprestimoControleECD&) = delete;
    EmprestimoControleECD& operator=(const EmprestimoControleECD&) = delete;

private:
    fw::IWizardControl*& controle_;
};

// The whole trimmed text must be one positive number: "12" gives 12, while "12a" stops before the
// end, "-3" is not above zero and an overflowing value sets the error code.
std::int64_t NumeroImportacaoAvulsaECD(fw::TnDMPowerParam& etapa) {
    const auto texto = fw::Trim(etapa.Param(kItemNumeroImportacaoECD).GetAsString());
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() || numero <= 0)
        throw fw::EnParam(kItemNumeroImportacaoECD,
                          "Informe o número da importação dado pela etapa \"Configurar Importação da ECD\".");
    return numero;
}

} // namespace

fw::ItemParam ItemNumeroImportacaoECD() {
    return {.alias = kItemNumeroImportacaoECD,
            .caption = "Número da Importação",
            .tipo = fw::TipoItemParam::Inteiro,
            .visivel = false,
            .salvar = false};
}

void ExcluirImportacoesExpiradasECD(fw::Conexao& con) {
    fw::TnUtilRequestTemp(con).ExcluirExpirados(
        fw::DataHora::Agora().AddMilissegundos(-kValidadeMsImportacaoAvulsaECD));
}

void ExecutarNovaImportacaoAvulsaECD(fw::TnDMPowerParam& etapa, fw::IWizardControl*& controle,
                                     const std::function<void(fw::ControleWizardAvulso&)>& trabalho) {
    ExigirLoteImportacaoAvulsaECD(etapa);
    auto& con = etapa.GetSessao().GetConexao();
    ExcluirImportacoesExpiradasECD(con);
    fw::ControleWizardAvulso avulso;
    {
        // The inner block ends the loan before the control is stored. If the work throws, nothing
        // is stored and no number is given.
        const EmprestimoControleECD emprestimo(controle, avulso);
        trabalho(avulso);
    }
    const auto numero = avulso.Gravar(con);
    etapa.Msg(fw::TipoMensagem::Sucesso,
              fmt::format("Importação número {} preparada: as etapas seguintes a recebem com {}={}.", numero,
                          kItemNumeroImportacaoECD, numero));
}

void ExecutarImportacaoAvulsaECD(fw::TnDMPowerParam& etapa, fw::IWizardControl*& controle,
                                 const std::function<void()>& trabalho) {
    ExigirLoteImportacaoAvulsaECD(etapa);
    const auto numero = NumeroImportacaoAvulsaECD(etapa);
    auto& sessao = etapa.GetSessao();
    auto& con = sessao.GetConexao();
    auto avulso = fw::ControleWizardAvulso::Ler(con, numero);
    // Stored data without a company is refused just like a number not found.
    if (!avulso || !avulso->TemParametro("pCodigoEmpresa"))
        throw fw::EnParam(kItemNumeroImportacaoECD,
                          fmt::format("Importação número {} não encontrada: execute de novo a etapa "
                                      "\"Configurar Importação da ECD\".",
                                      numero));
    // The company checked is the one stored with the import, before any work starts.
    sessao.ExigirEmpresa(fw::InteiroOuZero(avulso->GetParametro("pCodigoEmpresa")));
    // Declared after the control, so destroyed first.
    const EmprestimoControleECD emprestimo(controle, *avulso);
    try {
        trabalho();
    } catch (...) {
        // What the step consumed (the chart-written flag of the first load) stays consumed; the run's own
        // error is the one reported.
        try {
            avulso->Regravar(con, numero);
        } catch (...) {
        }
        throw;
    }
    avulso->Regravar(con, numero);
}

} // namespace vorn::ecd
