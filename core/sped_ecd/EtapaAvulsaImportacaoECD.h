#pragma once
// A step of the ECD import wizard run alone, from the command line (`vorn run` of the step): the wizard's
// parameters live in the request store between the steps' runs, under the number the parameters step tells.
// The relation and result steps name it with `pNumeroImportacao`. Outside batch mode the steps run in the
// wizard only.

#include "framework/db/Conexao.h"
#include "framework/dm/ControleWizardAvulso.h"
#include "framework/dm/IWizard.h"
#include "framework/dm/TnDMPowerParam.h"

#include <functional>

namespace vorn::ecd {

inline constexpr const char* kSomenteAssistenteImportacaoECD =
    "Esta etapa é executada pelo assistente \"Importar ECD - SPED Contábil\".";
inline constexpr const char* kItemNumeroImportacaoECD = "pNumeroImportacao";

// The hidden panel item of the relation and result steps that names the import run alone.
fw::ItemParam ItemNumeroImportacaoECD();

// Removes the request data of wizard runs left for a day: the wizard's opening and a run's first step.
void ExcluirImportacoesExpiradasECD(fw::Conexao& con);

// The parameters step run alone: `trabalho` runs with a new control lent through `controle`; once it has
// succeeded the control is stored and its number told in the step's messages.
void ExecutarNovaImportacaoAvulsaECD(fw::TnDMPowerParam& etapa, fw::IWizardControl*& controle,
                                     const std::function<void(fw::ControleWizardAvulso&)>& trabalho);

// A later step run alone on the import its `pNumeroImportacao` names (the company checked against the
// user's); the control is stored back however the work ends, as the wizard keeps its parameters.
void ExecutarImportacaoAvulsaECD(fw::TnDMPowerParam& etapa, fw::IWizardControl*& controle,
                                 const std::function<void()>& trabalho);

} // namespace vorn::ecd
