#pragma once
// "Atualizar Empresas": pushes the current state of standard charts into the charts of the companies that
// follow them (CFGEMPRESACTB.CODIGOPADRAO), each company in a transaction of its own. A company that fails
// is rolled back whole, reported under its node, and the run goes on; a cancel takes effect between
// companies. The message tree is the run's report: one node per company with its counts and warnings, and
// a closing line with the companies updated, failed and not reached.
//
// Also created by name and run unattended (the ECD chart import): pCodigoPadrao, pCodigoEmpresa and
// pListaAtualizar as texts, then Executar.

#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fw {
class TnFraProgresso;
}

namespace vorn {

class TVornAtualizarContasEmpresa;

class TVornDPAtualizarEmpresaPlano : public fw::TnDMPowerParam {
public:
    explicit TVornDPAtualizarEmpresaPlano(fw::Sessao& s);
    ~TVornDPAtualizarEmpresaPlano() override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Empresa {
        int codigo = 0;
        std::string nome;
        int padrao = 0;
    };
    struct Contagem {
        int atualizadas = 0;
        int falhas = 0;
    };

    std::vector<Empresa> SelecionarEmpresas();
    void AtualizarEmpresa(const Empresa& empresa, TVornAtualizarContasEmpresa& padrao, int no);
    void ReclassificarPlanoEspec(int empresa);
    // What one optional register reports under the company node.
    struct MensagemOpcional {
        fw::TipoMensagem tipo = fw::TipoMensagem::Sucesso;
        std::string texto;
        std::string contagem;
        std::vector<std::string> avisos;
    };
    std::vector<MensagemOpcional> AtualizarRegistrosOpcionais(const Empresa& empresa);
    MensagemOpcional AtualizarVariacaoCambial(const Empresa& empresa);
    void AtualizarTelas(const std::set<int>& atualizadas);
    bool Opcao(char codigo) const;

    std::vector<std::string> opcoes_;
    bool descricaoCompleta_ = false;
    // The company's step on the partial bar; null outside a run.
    fw::TnFraProgresso* progressoEmpresa_ = nullptr;
    void Etapa(std::string texto);
};

} // namespace vorn
