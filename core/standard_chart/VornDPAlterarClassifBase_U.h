#pragma once
// Changing the group masks of a chart in use: every classification of the changed groups is re-laid to the
// new mask, keeping its levels and the number of each level (only the widths change), and the new masks are
// stored; all in one transaction, nothing written when any row cannot be re-laid. Three charts share it: a
// standard chart, the chart of a company and the cost centres of a company.
//
// The company chart's process is also an engine of the company update: with pAtualizandoEmpresaPlano = "1"
// it works on pCodigoEmpresa, re-lays only the company's own accounts (above the standard's range), asks
// nothing and leaves the masks to its caller, inside the caller's transaction.

#include "framework/dm/TnDMPowerParam.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct LinhaAlterarClassifBase;

struct VarianteAlterarClassif {
    const char* tabelaCfg;
    const char* tabela;
    const char* colunaDono; // CODIGOPADRAO or CODIGOEMPRESA
    const char* colunaChave;
    const char* colunaClassif;
    // The chart's words in the messages: "do plano de contas padrão" ...
    const char* nomePlano;
    const char* fechamento;
    bool arvore; // messages in the tree (else the plain list)
};

class TVornDPAlterarClassifBase : public fw::TnDMPowerParam {
public:
    TVornDPAlterarClassifBase(fw::Sessao& s, const fw::DeclaracaoProcesso& decl,
                              const VarianteAlterarClassif& v);

    // Rows re-laid by the last run.
    std::int64_t Linhas() const { return linhas_; }

protected:
    void ExecutarProcesso() override;
    // The chart the run works on (standard chart or company code).
    virtual int Dono() = 0;
    // Engine mode of the company chart.
    virtual bool ModoMotor() { return false; }
    // Only codes above this are re-laid (engine mode); 0: all.
    virtual std::int64_t ChaveMinima() { return 0; }

    std::string Mensagem(std::string_view sufixo) const;

private:
    using Mascaras = std::array<std::string, 9>;
    Mascaras LerMascaras(int dono);
    // The rows of the changed groups, in key order.
    std::vector<LinhaAlterarClassifBase> LerLinhas(int dono, const Mascaras& novas);
    void Relayar(std::vector<LinhaAlterarClassifBase>& linhas, const Mascaras& velhas, const Mascaras& novas);
    void Regravar(int dono, const Mascaras& velhas, const Mascaras& novas);

    const VarianteAlterarClassif& variante_;
    std::int64_t linhas_ = 0;
};

// The nine mask items of a panel, with the hint naming the chart ("do plano de contas padrão").
std::vector<fw::ItemParam> ItensMascaraAlterarClassif(std::string_view plano);

} // namespace vorn
