#pragma once
// Opens a process module by class name and hands it its parameters as alias=text pairs: fixed ones and,
// with a master, the current row's fields ("CODIGOEMPRESA;DATASALDO" to "pCodigoEmpresa;pDataSaldo").
// The caller's callback sets them on the process and runs it, so this unit needs no process header.
//
// The process is kept in the session's instances under (Classe(), the action's name). While a client that
// draws its own screens calls (framework/dm/AberturasCliente.h), running the action asks it to open the
// process instead, with the parameters read at that moment: as a panel the user runs, unless the callback
// runs the process itself (SetExecutaAoAbrir), when its results are shown.

#include "framework/dm/TnActLinha.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class TnClientDataSet;
class TnDM;

class TnActAbrirProcesso : public TnActLinha {
public:
    // alias = text, in the order given: fixed pairs first, then the master's.
    using ParametrosProcesso = std::vector<std::pair<std::string, std::string>>;
    using PassarParametros = std::function<void(TnDM& processo, const ParametrosProcesso& parametros)>;

    TnActAbrirProcesso(std::string nome, std::string caption, std::string classe,
                       PassarParametros passar = {});

    const std::string& Classe() const { return classe_; }
    void SetClasse(std::string classe) { classe_ = std::move(classe); }
    void SetPassarParametros(PassarParametros passar) { passar_ = std::move(passar); }
    // The callback runs the process: the client shows its results, not a panel to run.
    void SetExecutaAoAbrir(bool executa) { executaAoAbrir_ = executa; }
    bool ExecutaAoAbrir() const { return executaAoAbrir_; }

    // A fixed pair; setting an alias again replaces its text (ASCII case ignored).
    void SetParametro(std::string alias, std::string texto);
    // The master's fields and the aliases they go to, "A;B" each, the same count (ENError otherwise). The
    // master must outlive the action; the action then needs a current row.
    void SetLigacaoMestre(TnClientDataSet& mestre, std::string_view campos, std::string_view aliases);

    // Field values as their canonical text (ISO dates, "1234.56"; null as ""). Raises ENError with master
    // fields and no current row.
    ParametrosProcesso Parametros() const;
    // Creates or reuses the kept process and hands it the parameters.
    TnDM& AbrirProcesso();

protected:
    void Executar() override;

private:
    std::string classe_;
    PassarParametros passar_;
    ParametrosProcesso fixos_;
    bool executaAoAbrir_ = false;
    std::vector<std::pair<std::string, std::string>> ligacao_; // master field, alias
};

} // namespace fw
