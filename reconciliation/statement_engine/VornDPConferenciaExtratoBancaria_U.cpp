#include "reconciliation/statement_engine/VornDPConferenciaExtratoBancaria_U.h"

#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/session/Modos.h"
#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"

#include <string>

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPConferenciaExtratoBancaria =
    DeclaracaoConferenciaExtrato("Conferência Bancária", "Bancária", false);

constexpr const char* kClasseConferenciaBancaria = "TVornDPConferenciaExtratoBancaria";

// After a single-file import: the conference on the imported account over the months of the statement,
// its panel filled for the user to run (the browser opens it itself when a call collects openings).
void AbrirConferenciaImportada(fw::Sessao&, const ExtratoImportado& extrato) {
    const auto fim = extrato.fim.IsNull() ? fw::Data::Hoje() : extrato.fim;
    const auto inicio = extrato.inicio.IsNull() ? fim : extrato.inicio;
    auto preparar = [empresa = std::to_string(extrato.empresa), conta = std::to_string(extrato.contaBancaria),
                     primeiro = inicio.PrimeiroDiaMes().ToString(),
                     ultimo = fim.UltimoDiaMes().ToString()](fw::TnDM& dm) {
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(dm);
        processo.Param("pCodigoEmpresa").SetValue(empresa);
        processo.Param("pCodigoContaBancaria").SetValue(conta);
        processo.Param("pDataInicial").SetValue(primeiro);
        processo.Param("pDataFinal").SetValue(ultimo);
    };
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = kClasseConferenciaBancaria,
                                    .executavel = true,
                                    .preparar = preparar}))
        return;
    if (fw::EhHttpExe()) return;
    auto& conferencia = fw::CriarDM(kClasseConferenciaBancaria, nullptr, "WizardAreaTrabalho");
    preparar(conferencia);
    fw::ShowForm(conferencia);
}

const GanchoImportacaoExtrato regAbrirConferenciaImportada =
    (RegistrarAbrirConferenciaExtrato(&AbrirConferenciaImportada), GanchoImportacaoExtrato{});

} // namespace

TVornDPConferenciaExtratoBancaria::TVornDPConferenciaExtratoBancaria(fw::Sessao& s)
    : TVornDPConferenciaExtratoBase(s, kDeclDPConferenciaExtratoBancaria, TnTipoMovimento::ExtratoBancario) {}

static const fw::RegistrarClasse<TVornDPConferenciaExtratoBancaria> regDPConferenciaExtratoBancaria{
    "TVornDPConferenciaExtratoBancaria", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConferenciaExtratoBancaria, "TVornDPConferenciaExtratoBancaria")};

} // namespace vorn
