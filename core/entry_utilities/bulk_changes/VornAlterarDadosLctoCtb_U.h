#pragma once
// The base of the entry-data change strategies: the values the process fills before each company and
// establishment pair, the selection conditions every strategy shares, and the pair's message node.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {
class IProgresso;
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TnAlterarDadosLctoCtb {
public:
    TnAlterarDadosLctoCtb(fw::Sessao& sessao, fw::IProgresso& progresso, fw::TnControleMensagem& mensagens);
    virtual ~TnAlterarDadosLctoCtb() = default;
    TnAlterarDadosLctoCtb(const TnAlterarDadosLctoCtb&) = delete;
    TnAlterarDadosLctoCtb& operator=(const TnAlterarDadosLctoCtb&) = delete;

    // The conditions the panel's lists and key range make on the columns of `prefixo` ("LC." or none), each
    // starting " and "; the key bounds go into `valores` in order. Other modules' entries are left out unless
    // the user may change them.
    virtual std::string MontarFiltro(const std::string& prefixo, fw::Valores& valores) const;
    // Changes the entries of the current pair; counts and errors go under the pair's node.
    virtual void Executar() = 0;
    // Why an entry of the current pair may not be changed as asked, naming it; none when every entry may.
    // The process asks every pair before it changes any.
    virtual std::optional<std::string> RecusaAlteracao() { return std::nullopt; }

    // "company;establishment": the id of the pair's message node.
    std::string GetIdentificacaoPai() const;

    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    int FCodigoUsuario = 0;
    int FHistoricoNovo = 0;
    double FChaveInicial = 0;
    double FChaveFinal = 0;
    fw::Data FDataAtual;
    fw::Data FNovaData;
    // Empty dates are open ends of the range.
    fw::Data FDataInicial;
    fw::Data FDataFinal;
    bool FAltHistZero = false;
    bool FAlterarPalavraInteira = false;
    std::string FContaCtb;
    std::string FCodigoHist;
    std::string FOrigemLcto;
    std::string FCodigoLoteCtb;
    std::string FHistoricoAtual;
    std::string FComplHistoricoAtual;
    std::string FNovoComplHistorico;

protected:
    fw::Sessao& FSessao;
    fw::IProgresso& FProgresso;
    fw::TnControleMensagem& FCtrlMenssagem;
};

} // namespace vorn
