#pragma once
// The program's part of a database conversion: once the schema is up to date, the suite's standard job
// registrations are inserted or updated. The unit hooks it into the conversion when the program starts.

namespace fw {
class Conexao;
}

namespace vorn {

class TVornJobCadastro {
public:
    // Errors of the job routine pass on to the conversion.
    static void DepoisConverter(fw::Conexao& sender);
};

} // namespace vorn
