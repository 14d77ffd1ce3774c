#pragma once
// Plain records of the wizard's ECD import engine.

#include <cstdint>
#include <string>

namespace vorn::ecd {

// The account codes chosen from the file and the masks they give.
struct TRecMascara {
    std::string ClassificacaoAtivoPassivo;
    std::string ClassificacaoDemaisGrupos;
    std::string MascaraAtivoPassivo;
    std::string MascaraDemaisGrupos;

    void Limpar() { *this = {}; }
};

// Which register the chart's masks are derived from.
enum class TnRegistroParaMascara : std::uint8_t { trmI050 = 0, trmI052 = 1 };

inline const char* NomeRegistroParaMascara(TnRegistroParaMascara r) {
    return r == TnRegistroParaMascara::trmI052 ? "I052" : "I050";
}

// One company account the engine creates.
struct TRecDadosPlanoEspec {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    double ContaCtb = 0;
    int TipoConta = 0;
    std::string Classificacao;
    std::string Descricao;
    int NaturezaConta = 0;
    std::string ApelidoConta;
};

// The client and supplier account ranges of the company's person group; 0 bounds when there is none.
struct TRecCfgContaCliFor {
    double ClienteMin = 0;
    double ClienteMax = 0;
    double FornecedorMin = 0;
    double FornecedorMax = 0;
};

} // namespace vorn::ecd
