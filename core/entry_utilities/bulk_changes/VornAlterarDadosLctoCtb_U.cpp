#include "core/entry_utilities/bulk_changes/VornAlterarDadosLctoCtb_U.h"

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "framework/db/Filtros.h"

#include <fmt/format.h>

namespace vorn {

TnAlterarDadosLctoCtb::TnAlterarDadosLctoCtb(fw::Sessao& sessao, fw::IProgresso& progresso,
                                             fw::TnControleMensagem& mensagens)
    : FSessao(sessao), FProgresso(progresso), FCtrlMenssagem(mensagens) {}

std::string TnAlterarDadosLctoCtb::MontarFiltro(const std::string& prefixo, fw::Valores& valores) const {
    std::string s;
    if (!FContaCtb.empty())
        s += " and (" + fw::FilterInterval(prefixo + "CONTACTBDEB", FContaCtb) + " or " +
             fw::FilterInterval(prefixo + "CONTACTBCRED", FContaCtb) + ")";
    if (FChaveInicial != 0) {
        s += " and " + prefixo + "CHAVELCTOCTB >= :pChaveInicial";
        valores.emplace_back(static_cast<long long>(FChaveInicial));
    }
    if (FChaveFinal != 0) {
        s += " and " + prefixo + "CHAVELCTOCTB <= :pChaveFinal";
        valores.emplace_back(static_cast<long long>(FChaveFinal));
    }
    s += fw::FilterInterval(prefixo + "CODIGOHISTCTB", FCodigoHist, fw::TipoFiltro::Numerico, true);
    if (FCodigoUsuario != 0) {
        s += " and " + prefixo + "CODIGOUSUARIO = :pCodigoUsuario";
        valores.emplace_back(FCodigoUsuario);
    }
    s += fw::FilterInterval(prefixo + "CODIGOORIGLCTOCTB", FOrigemLcto, fw::TipoFiltro::Texto, true);
    s += fw::FilterInterval(prefixo + "CODIGOLOTECTB", FCodigoLoteCtb, fw::TipoFiltro::Numerico, true);
    if (!PodeAlterarLctoOutroModulo(FSessao))
        s += FiltroSemLctoOutroModulo(prefixo.empty() ? std::string("LCTOCTB")
                                                      : prefixo.substr(0, prefixo.size() - 1));
    return s;
}

std::string TnAlterarDadosLctoCtb::GetIdentificacaoPai() const {
    return fmt::format("{};{}", FCodigoEmpresa, FCodigoEstab);
}

} // namespace vorn
