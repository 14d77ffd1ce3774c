#pragma once
// The IFRS option of the companies (OPCAOIFRS): from DATAOPCAO on a company keeps IFRS adjustment entries
// and, when CTRLAATIVIDADE is "1", controls its statements by activity from DATAINIATIVIDADE. Readers set
// the company and ask; each company's row is read once per session and kept until LimparChave, or until a
// screen of any session changes the company's option (NotificarAlteracao).

#include "framework/base/Data.h"

#include <cstdint>
#include <map>
#include <optional>

namespace fw {

class Conexao;
class Sessao;

class TnUtilOpcaoIFRS {
public:
    // The connection is not owned.
    explicit TnUtilOpcaoIFRS(Conexao& con) : con_(con) {}
    // The session's connection; so the session keeps one as its service.
    explicit TnUtilOpcaoIFRS(Sessao& sessao);

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int GetCodigoEmpresa() const { return empresa_; }

    // Whether the company set has an IFRS option.
    bool GetEhOptanteIFRS();
    // The option date; a null date when the company has no option.
    Data GetDATAOPCAO();
    // Whether the statements are controlled by activity ("1"); false without an option.
    bool GetCTRLAATIVIDADE();
    // From when activities are controlled; a null date when not.
    Data GetDATAINIATIVIDADE();

    // Makes the next question read every company again.
    void LimparChave() { opcoes_.clear(); }
    // The same for one company.
    void LimparChave(int empresa) { opcoes_.erase(empresa); }

    // Tells every session that the company's option changed; their next question reads the table.
    static void NotificarAlteracao(int empresa);

private:
    struct Opcao {
        Data dataOpcao;
        bool controlaAtividade = false;
        Data dataIniAtividade;
    };
    struct Empresa {
        std::uint64_t versao = 0;
        std::optional<Opcao> opcao;
    };
    const std::optional<Opcao>& Carregar();

    Conexao& con_;
    int empresa_ = 0;
    // Per company: its option, or none, as of the change counter read with it.
    std::map<int, Empresa> opcoes_;
};

// The current session's IFRS options.
TnUtilOpcaoIFRS& ControleOpcaoIFRS();
TnUtilOpcaoIFRS& ControleOpcaoIFRS(Sessao& sessao);

} // namespace fw
